/*
 * Ties the wrong-answer sound to entering frame 2, so whoever opens the overlay only has to move
 * it there.
 */
#include "exercises/WrongOverlay.hpp"

#include <string>

#include "exercises/OverlayPair.hpp"
#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {

KindContract WrongOverlay::contract() {
  KindContract c;
  c.role = "wrong overlay";
  c.leastFrames = 2;
  c.standing = Standing::Overlay;
  c.verdict = Verdict::Wrong;
  c.framesWhy = "frame 2 is shown at the first wrong check, with its sound";
  c.children.push_back({kOverlayClose, ChildSort::Element, FrameSpan::every(), Control::Close});
  c.sounds.push_back(KindSound::effect(std::string(media::kFalse), "false"));
  return c;
}

void WrongOverlay::enteredFrame(int frame) {
  if (frame == 1) stop();
  if (frame == 2) {
    // The overlay may arrive here playing, as ExerciseOverlays uses playFrom(2) for
    // WrongFrame::Second, so it has to be halted again.
    stop();
    stage().sound().play(std::string(media::kFalse));
  }
}

}  // namespace ebook
