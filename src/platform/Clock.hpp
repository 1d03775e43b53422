#pragma once

#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace ebook {

class Stage;

// The stage's virtual clock: frames of playing clips at the book's rate, timers and tweens, in the
// order they fall due.
class Clock {
 public:
  Clock(Stage& stage, double fps);

  double now() const { return nowMs_; }
  void advance(double ms);
  // Time until something is due (a frame of a playing clip, a timer, a tween), or < 0 when idle.
  double nextDueIn() const;
  Tweens& tweens() { return tweens_; }
  Timers& timers() { return timers_; }

 private:
  void tickFrames();
  void fireTimers();
  bool anyPlaying() const;

  Stage& stage_;
  double frameMs_;
  Tweens tweens_;
  Timers timers_;
  double nowMs_ = 0;
  double nextFrameMs_;
};

}  // namespace ebook
