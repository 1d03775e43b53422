#include "app/tools/check/ExerciseRules.hpp"

#include "app/tools/check/ExerciseProbe.hpp"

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

// The look a numbered child needs: items and select choices show frame 2 when placed or selected.
Want wantOf(const std::string& name, Kind kind) {
  if (name.starts_with("inPut")) return Want::Input;
  if (name.starts_with("drag") || kind == Kind::Select) return Want::Button;
  return Want::Element;
}

void checkSelectors(ClassChecker& c, const ClipClass& exercise, const std::string& role, const ExerciseNeeds& needs) {
  if (needs.selectorClass.empty()) {
    c.report(exercise.pos, role + " makes no selectors: the class it makes them from is not in the book");
    return;
  }
  const ClipClass* selector = c.need(needs.selectorClass, "the selector class of " + role);
  if (selector)
    c.framesAtLeast(*selector, "selector class " + selector->name, needs.selectorFrame,
                    role + " shows its selectors on frame " + std::to_string(needs.selectorFrame));
}

// Each kind finds its children on its first frame, where it stays: the check and try-again buttons and
// the numbered children its set-up wires (a drag item's target is found beside it).
void checkExercise(ClassChecker& c, const std::string& className, Kind kind, const ClipRegistry& registry) {
  const ClipClass* exercise = c.need(className, "an exercise");
  if (!exercise) return;
  const std::string role = kindName(kind) + className;
  for (const char* name : {"checkBtn", "againBtn"}) c.child(*exercise, role, name, Want::Element, FrameRange::only(1));
  const ExerciseNeeds needs = probeExercise(c.book(), registry, className, kind);
  for (const std::string& name : needs.wired) {
    c.child(*exercise, role, name, wantOf(name, kind), FrameRange::only(1));
    if (name.starts_with("drag")) c.child(*exercise, role, "drop" + name.substr(4), Want::Element, FrameRange::only(1));
  }
  if (kind == Kind::Choice) checkSelectors(c, *exercise, role, needs);
}

}  // namespace

void checkExercises(ClassChecker& checker, const BoundKinds& kinds, const ClipRegistry& registry) {
  for (const std::string& name : kinds.classesOf(Kind::CorrectOverlay)) checkOverlay(checker, name, true);
  for (const std::string& name : kinds.classesOf(Kind::WrongOverlay)) checkOverlay(checker, name, false);
  for (Kind kind : kExerciseKinds)
    for (const std::string& name : kinds.classesOf(kind)) checkExercise(checker, name, kind, registry);
}

}  // namespace ebook::check
