/*
 * Lets the verdict given at construction choose both the sound and whether frame 1 plays on or
 * waits. The contract states the same frames, close button and sound as data, so a change to
 * enteredFrame has to be matched there.
 */
#include "exercises/ExerciseOverlay.hpp"

#include <string>

#include "exercises/OverlayPair.hpp"
#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

std::string soundOf(Verdict verdict) { return std::string(verdict == Verdict::Right ? media::kTrue : media::kFalse); }

}  // namespace

KindContract ExerciseOverlay::contract(Verdict verdict) {
  const bool right = verdict == Verdict::Right;
  KindContract c;
  c.role = right ? "correct overlay" : "wrong overlay";
  c.standing = Standing::Overlay;
  c.verdict = verdict;
  // The wrong overlay may have more frames because ExerciseOverlays shows the try count as a
  // frame, capped at the last one.
  if (right) c.exactFrames = 2;
  else c.leastFrames = 2;
  c.framesWhy = right ? "it plays on from frame 1 and rests on frame 2 with its sound"
                      : "frame 2 is shown at the first wrong check, with its sound";
  c.children.push_back({kOverlayClose, ChildSort::Element, FrameSpan::every(), Control::Close});
  c.sounds.push_back(KindSound::effect(soundOf(verdict), right ? "true" : "false"));
  return c;
}

void ExerciseOverlay::enteredFrame(int frame) {
  // The authored correct overlay does not autoplay, so it starts itself towards its sound frame.
  if (frame == 1) {
    if (verdict_ == Verdict::Right) play();
    else stop();
  }
  if (frame == 2) {
    // The correct overlay arrives here still running from frame 1, so without this stop it would
    // not rest.
    stop();
    stage().sound().play(soundOf(verdict_));
  }
}

}  // namespace ebook
