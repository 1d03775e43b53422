#pragma once

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"

namespace ebook {

// The correct or the wrong overlay of an exercise; on frame 2 each plays the sound of its verdict.
// The correct overlay plays on from frame 1 and rests on frame 2; the wrong one rests on frame 1, and
// its frames from 3 on are shown for later tries and have no script.
class ExerciseOverlay : public Clip {
 public:
  ExerciseOverlay(Stage& stage, const ClipClass& cls, Verdict verdict) : Clip(stage, cls), verdict_(verdict) {}
  static KindContract contract(Verdict verdict);

 protected:
  void enteredFrame(int frame) override;

 private:
  Verdict verdict_;
};

}  // namespace ebook
