#pragma once

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"
#include "platform/ParamReader.hpp"
#include "platform/Timers.hpp"

namespace ebook {

struct TimedReturnParams {
  double periodMs = 1000;
  int ticks = 1;
};
TimedReturnParams readTimedReturnParams(ParamReader& in);

// A clip that, once moved to its frame 2, goes back to frame 1 by itself after a fixed number of
// ticks of its timer.
class TimedReturnClip : public Clip {
 public:
  using Params = TimedReturnParams;
  static Params readParams(ParamReader& in) { return readTimedReturnParams(in); }
  static KindContract contract(const Params& params);

  TimedReturnClip(Stage& stage, const ClipClass& cls, TimedReturnParams params) : Clip(stage, cls), params_(params) {}

 protected:
  void enteredFrame(int frame) override;

 private:
  void update(const EventInfo& e);
  void dropTimer();

  TimedReturnParams params_;
  TimerId everySecond = 0;
  int seconds = 0;
};

}  // namespace ebook
