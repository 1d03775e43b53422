#pragma once

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"

namespace ebook {

// The correct overlay: it plays on from frame 1 and rests on frame 2 with the correct-answer sound.
class CorrectOverlay : public Clip {
 public:
  using Clip::Clip;
  static KindContract contract();

 protected:
  void enteredFrame(int frame) override;
};

}  // namespace ebook
