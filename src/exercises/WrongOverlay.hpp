#pragma once

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"

namespace ebook {

// The wrong overlay: it rests on frame 1, and frame 2 plays the wrong-answer sound. Frames 3 and on
// are shown for later tries and have no script.
class WrongOverlay : public Clip {
 public:
  using Clip::Clip;
  static KindContract contract();

 protected:
  void enteredFrame(int frame) override;
};

}  // namespace ebook
