// When what a page did in answer to a pointer release reached the screen, read from a Chromium trace:
// the end of the compositor's draw and swap of the first frame whose main-thread part began after the
// release's handlers (pointerup and click) had run. A second animation frame after the release is no
// such mark: it waits for the next vsync tick whether or not the frame before it was on the screen.
// The trace needs the categories TRACE_CATEGORIES names.
'use strict';

const TRACE_CATEGORIES = ['devtools.timeline', 'blink.user_timing', 'cc', 'viz', 'benchmark'];

const complete = (e, name) => e.ph === 'X' && e.name === name;
const endOf = (e) => e.ts + (e.dur || 0);

// The microseconds (trace time) at which the frame answering the release at `upTs` was swapped onto
// the screen, or null when the trace ends before it. `pid` is the page's renderer process.
function swappedAfter(events, pid, upTs) {
  const handled = events.find((e) => complete(e, 'EventDispatch') && e.pid === pid && e.ts >= upTs &&
    e.args?.data?.type === 'click');
  if (!handled) return null;
  const mainFrame = events.find((e) => complete(e, 'ProxyMain::BeginMainFrame') && e.pid === pid && e.ts >= endOf(handled));
  if (!mainFrame) return null;
  const activated = events.find((e) => complete(e, 'LayerTreeHostImpl::ActivateSyncTree') && e.pid === pid && e.ts >= mainFrame.ts);
  if (!activated) return null;
  const swap = events.find((e) => complete(e, 'Display::DrawAndSwap') && e.ts >= endOf(activated));
  return swap ? endOf(swap) : null;
}

// The events in time order, as swappedAfter reads them.
const inOrder = (events) => [...events].sort((a, b) => a.ts - b.ts);

module.exports = { TRACE_CATEGORIES, swappedAfter, inOrder };
