/*
 * Sends a clip back to frame 1 after a set number of timer ticks. Entering frame 2 starts a new
 * timer with the count at zero; the tick that reaches the limit shows frame 1, whose entry
 * destroys the timer.
 */
#include "pages/TimedReturnClip.hpp"

#include "platform/Stage.hpp"

namespace ebook {

TimedReturnParams readTimedReturnParams(ParamReader& in) {
  TimedReturnParams p;
  p.periodMs = in.number("tickPeriodMs", 0);
  p.ticks = in.integer("ticks", 1);
  return p;
}

KindContract TimedReturnClip::contract(const Params&) {
  KindContract c;
  c.role = "timed return clip";
  c.leastFrames = 2;
  c.framesWhy = "frame 2 starts its timed look";
  c.timers = 1;
  return c;
}

void TimedReturnClip::enteredFrame(int frame) {
  if (frame == 1) {
    stop();
    dropTimer();
  } else if (frame == 2) {
    // Entering frame 2 again would otherwise lose the id of a timer still held.
    dropTimer();
    everySecond = stage().timers().create(*this, params_.periodMs);
    seconds = 0;
    stage().timers().start(everySecond, stage().now(), Handler::of(this, &TimedReturnClip::update));
  }
}

void TimedReturnClip::dropTimer() {
  if (everySecond == 0) return;
  stage().timers().destroy(everySecond);
  everySecond = 0;
}

void TimedReturnClip::update(const EventInfo&) {
  if (++seconds == params_.ticks) showFrame(1);
}

}  // namespace ebook
