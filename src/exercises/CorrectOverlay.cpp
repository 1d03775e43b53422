#include "exercises/CorrectOverlay.hpp"

#include <string>

#include "exercises/OverlayPair.hpp"
#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {

KindContract CorrectOverlay::contract() {
  KindContract c;
  c.role = "correct overlay";
  c.exactFrames = 2;
  c.standing = Standing::Overlay;
  c.verdict = Verdict::Right;
  c.framesWhy = "it plays on from frame 1 and rests on frame 2 with its sound";
  c.children.push_back({kOverlayClose, ChildSort::Element, FrameSpan::every(), Control::Close});
  c.sounds.push_back(KindSound::effect(std::string(media::kTrue), "true"));
  return c;
}

void CorrectOverlay::enteredFrame(int frame) {
  // The authored class does not autoplay, so the overlay starts itself towards its sound frame.
  if (frame == 1) play();
  if (frame == 2) {
    stop();
    stage().sound().play(std::string(media::kTrue));
  }
}

}  // namespace ebook
