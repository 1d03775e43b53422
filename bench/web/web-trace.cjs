// A Chromium trace of the e-book page and the hand-written page, each in a browser of its own:
// what runs from the start of navigation to the first paint, from each click on next to the frame
// that shows the page, and in the settled tab. Writes each trace (for chrome://tracing or Perfetto)
// and prints, for each page and each stretch, what ran on the tab's threads and the browser's
// compositing, longest first.
// Usage: node web-trace.cjs BASE_URL OUT_DIR [load|clicks|idle ...]   (BASE_URL serves ebook/ and reference/)
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { swappedAfter, inOrder } = require('./frame-shown.cjs');

const [base, outDir, ...asked] = process.argv.slice(2);
const stretches = asked.length ? asked : ['load', 'clicks', 'idle'];
const VIEWPORT = { width: 1280, height: 720 };
const CLICKS = Number(process.env.CLICKS || 6);
const IDLE_MS = Number(process.env.IDLE_MS || 30000);
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame',
  'blink', 'blink.user_timing', 'cc', 'viz', 'gpu', 'v8', 'toplevel', 'loading', 'benchmark', 'input', 'latencyInfo',
  'disabled-by-default-v8.gc', 'renderer.scheduler', 'sequence_manager', ...(process.env.MORE_CATEGORIES || '').split(',').filter(Boolean)];

// Marks each pointer release and the second animation frame after it (the bench's "page shown").
function watch() {
  addEventListener('pointerup', () => {
    performance.mark('trace-up');
    requestAnimationFrame(() => requestAnimationFrame(() => performance.mark('trace-shown')));
  }, true);
}

const kinds = {
  ebook: {
    url: `${base}${process.env.EBOOK_DIR || "ebook"}/index.html`,
    ready: async (page) => {
      await page.evaluate(() => window.ebook.ready);
      await page.waitForFunction(() => /frame=(\d+)\/\1 /.test(window.ebook.query('state root/IntroClip')), null, { timeout: 20000 });
    },
    at: (page, what) => page.evaluate((p) => window.ebook.pointOf(p), {
      play: 'root/IntroClip/play_btn', unit: 'root/UnitsArea/index/btn0', next: 'root/UnitsArea/Book_data0/Unit1_A/next_mc' }[what]),
    settled: (page) => page.waitForFunction(() => window.ebook.liveChannels() === 0, null, { timeout: 60000 }),
  },
  reference: {
    url: `${base}reference/index.html`,
    ready: (page) => page.waitForFunction(() => document.getAnimations().every((a) => a.playState === 'finished'), null, { timeout: 20000 }),
    async at(page, what) {
      const box = await page.locator({ play: '#play', unit: '#unit1', next: '#next' }[what]).boundingBox();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    },
    // eslint-disable-next-line no-undef
    settled: (page) => page.waitForFunction(() => !playing || playing.paused || playing.ended, null, { timeout: 60000 }),
  },
};

async function click(page, kind, what) {
  const at = await kind.at(page, what);
  await page.mouse.move(at.x, at.y);
  await page.waitForTimeout(50);
  await page.mouse.click(at.x, at.y);
}

function threadNames(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const processes = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'process_name') processes.set(e.pid, e.args.name);
  return { thread: (e) => names.get(`${e.pid}:${e.tid}`) || `${e.tid}`, process: (e) => processes.get(e.pid) || `${e.pid}` };
}

// The complete events within [from, to] (µs), summed by thread and name: where the time went.
function summary(events, from, to, names, top = 25) {
  const sums = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.ts < from || e.ts > to || !e.dur) continue;
    const key = `${names.process(e)} / ${names.thread(e)} / ${e.name}`;
    const s = sums.get(key) || { ms: 0, n: 0 };
    s.ms += e.dur / 1000, s.n += 1;
    sums.set(key, s);
  }
  return [...sums].sort((a, b) => b[1].ms - a[1].ms).slice(0, top).map(([k, s]) => `    ${s.ms.toFixed(2).padStart(8)} ms ${String(s.n).padStart(5)}x  ${k}`);
}

// The renderer's main thread's top-level tasks and the slices worth naming within them, in order.
function timeline(events, from, to, names, pid) {
  const out = [];
  for (const e of events) {
    if (e.ph !== 'X' || e.ts < from || e.ts > to || !e.dur || e.dur < 200) continue;
    if (e.pid !== pid && !/Viz|Compositor|GPU|Raster/i.test(names.thread(e))) continue;
    out.push(`    ${((e.ts - from) / 1000).toFixed(2).padStart(7)} +${(e.dur / 1000).toFixed(2).padStart(6)} ms  ${names.thread(e)}: ${e.name}${e.args?.data?.type ? ` (${e.args.data.type})` : ''}${e.args?.data?.functionName ? ` ${e.args.data.functionName}` : ''}`);
  }
  return out;
}

function marks(events, name) {
  return events.filter((e) => e.name === name && (e.cat || '').includes('blink.user_timing')).map((e) => e.ts).sort((a, b) => a - b);
}

async function traced(browser, page, file, run) {
  await browser.startTracing(page, { path: file, categories: CATEGORIES });
  await run();
  await browser.stopTracing();
  return JSON.parse(fs.readFileSync(file, 'utf8')).traceEvents;
}

async function tracePage(executablePath, name) {
  const kind = kinds[name];
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  const report = [];
  try {
    if (stretches.includes('load')) {
      const page = await browser.newPage({ viewport: VIEWPORT });
      await page.addInitScript(watch);
      const events = await traced(browser, page, path.join(outDir, `${name}-load.json`), async () => {
        await page.goto(kind.url);
        await kind.ready(page);
      });
      const names = threadNames(events);
      const start = events.find((e) => e.name === 'navigationStart' || e.name === 'NavigationStartToBegin')?.ts ??
        Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
      const paints = events.filter((e) => ['firstPaint', 'firstContentfulPaint', 'firstMeaningfulPaint'].includes(e.name));
      const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
        events.some((x) => x.pid === e.pid && x.name === 'firstPaint'));
      report.push(`${name}: load`, ...paints.map((p) => `  ${p.name} at ${((p.ts - start) / 1000).toFixed(1)} ms`));
      const first = Math.min(...paints.map((p) => p.ts));
      report.push('  before the first paint, by thread and name:', ...summary(events, start, first, names));
      report.push('  in order:', ...timeline(events, start, first, names, main?.pid));
      await page.close();
    }
    if (stretches.includes('clicks') || stretches.includes('idle')) {
      const page = await browser.newPage({ viewport: VIEWPORT });
      await page.addInitScript(watch);
      await page.goto(kind.url);
      await kind.ready(page);
      await click(page, kind, 'play');
      await page.waitForTimeout(1500);
      await click(page, kind, 'unit');
      await page.waitForTimeout(1500);
      if (stretches.includes('clicks')) {
        const events = await traced(browser, page, path.join(outDir, `${name}-clicks.json`), async () => {
          for (let i = 0; i < CLICKS; ++i) {
            await click(page, kind, 'next');
            await page.waitForTimeout(400);
          }
        });
        const names = threadNames(events);
        const ups = marks(events, 'trace-up'), shown = marks(events, 'trace-shown');
        const pid = events.find((e) => e.name === 'trace-up')?.pid;
        const ordered = inOrder(events);
        ups.forEach((up, i) => {
          const to = shown.find((s) => s > up) ?? up + 50000;
          const swapped = swappedAfter(ordered, pid, up);
          report.push(`${name}: click ${i + 1}, release to the second animation frame ${((to - up) / 1000).toFixed(1)} ms, ` +
            `to the swap of the frame answering it ${swapped === null ? 'not in the trace' : `${((swapped - up) / 1000).toFixed(1)} ms`}`);
          report.push(...timeline(events, up - 2000, to, names, pid));
        });
      }
      if (stretches.includes('idle')) {
        await page.mouse.move(2, VIEWPORT.height - 2);
        await kind.settled(page);
        // As the bench's idle windows are taken: 6 s after settling, its script spun for 0.4 s (which
        // finds the tab's process), 3 s more; the trace then spans the bench's three windows of 10 s.
        await page.waitForTimeout(6000);
        await page.evaluate(() => { for (const end = performance.now() + 400; performance.now() < end;); });
        await page.waitForTimeout(3000);
        const events = await traced(browser, page, path.join(outDir, `${name}-idle.json`), () => page.waitForTimeout(IDLE_MS));
        const names = threadNames(events);
        const pid = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
          events.some((x) => x.pid === e.pid && x.ph === 'X' && x.dur))?.pid;
        const from = Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
        const tab = events.filter((e) => e.pid === pid);
        report.push(`${name}: idle ${IDLE_MS / 1000} s, the tab's renderer process (pid ${pid}), by thread and name:`,
          ...summary(tab, from, Infinity, names, 40));
        report.push('  the tab\'s main thread, each task that ran (seconds into the trace, milliseconds it took, what posted it):',
          ...tab.filter((e) => e.ph === 'X' && e.dur && e.name === 'ThreadControllerImpl::RunTask' && names.thread(e) === 'CrRendererMain')
            .map((e) => `    ${((e.ts - from) / 1e6).toFixed(3).padStart(8)} s ${(e.dur / 1000).toFixed(3).padStart(7)} ms  ${e.args?.src_func || e.args?.src_file || ''}`));
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  return report;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  for (const name of Object.keys(kinds)) console.log((await tracePage(executablePath, name)).join('\n'));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
