#include "app/tools/check/ExerciseRules.hpp"

namespace ebook::check {
namespace {

// The exercise finds exitTry right after it shows the overlay's frame, whichever that is.
void checkOverlay(ClassChecker& c, const std::string& className, bool correct) {
  const ClipClass* overlay = c.need(className, correct ? "a correct overlay" : "a wrong overlay");
  if (!overlay) return;
  const std::string role = (correct ? "correct overlay " : "wrong overlay ") + className;
  if (correct)
    c.framesExactly(*overlay, role, 2, "it plays on from frame 1 and rests on frame 2 with its sound");
  else
    c.framesAtLeast(*overlay, role, 2, "frame 2 is shown at the first wrong check, with its sound");
  c.child(*overlay, role, "exitTry", Want::Element, FrameRange::every());
}

}  // namespace

void checkExercises(ClassChecker& checker, const BoundKinds& kinds) {
  for (const std::string& name : kinds.classesOf(Kind::CorrectOverlay)) checkOverlay(checker, name, true);
  for (const std::string& name : kinds.classesOf(Kind::WrongOverlay)) checkOverlay(checker, name, false);
}

}  // namespace ebook::check
