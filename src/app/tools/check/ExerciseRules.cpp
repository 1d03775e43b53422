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

constexpr Kind kExerciseKinds[] = {Kind::DragDrop, Kind::FillIn, Kind::Choice, Kind::Select};

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::DragDrop: return "drag-and-drop exercise ";
    case Kind::FillIn: return "fill-in exercise ";
    case Kind::Choice: return "choice exercise ";
    default: return "select exercise ";
  }
}

// Every kind wires its check and try-again buttons on its first frame, where it stays.
void checkButtons(ClassChecker& c, const std::string& className, Kind kind) {
  const ClipClass* exercise = c.need(className, "an exercise");
  if (!exercise) return;
  const std::string role = kindName(kind) + className;
  for (const char* name : {"checkBtn", "againBtn"}) c.child(*exercise, role, name, Want::Element, FrameRange::only(1));
}

}  // namespace

void checkExercises(ClassChecker& checker, const BoundKinds& kinds) {
  for (const std::string& name : kinds.classesOf(Kind::CorrectOverlay)) checkOverlay(checker, name, true);
  for (const std::string& name : kinds.classesOf(Kind::WrongOverlay)) checkOverlay(checker, name, false);
  for (Kind kind : kExerciseKinds)
    for (const std::string& name : kinds.classesOf(kind)) checkButtons(checker, name, kind);
}

}  // namespace ebook::check
