/*
 * Plays a fixed round through the book, one step per call to act. When the queue of steps is
 * empty, act plans more from the screen it sees: closing an exit dialog, the start screen, or the
 * units. Planned steps hold weak pointers, because a control may be gone by the time its turn
 * comes. The position in the round is kept in unit_ and in the last planned page and frame.
 */
#include "app/tools/monkey/KioskPupil.hpp"

#include "app/tools/monkey/TreeScan.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

constexpr const char* kLapMark = "lap";

Point centreOf(const Node& n) { return n.bounds(nullptr).centre(); }

void clickAt(Stage& stage, Point p) {
  stage.pointerMove(p);
  stage.pointerDown(p);
  stage.pointerUp(p);
}

Node* dialogOf(const Stage& stage, const TreeScan& scan) {
  for (auto& c : stage.root()->children())
    if (scan.standsAs(*c, Standing::Dialog)) return c.get();
  return nullptr;
}

}  // namespace

// Reading clears the flag, so each lap is reported once.
bool KioskPupil::lapEnded() { return std::exchange(lapEnded_, false); }

// A null node is allowed: the step then finds no control and is skipped, so planners can pass the
// result of a lookup unchecked.
void KioskPupil::push(Step::Kind kind, Node* node, Node* to, std::string text, double ms) {
  Step s;
  s.kind = kind;
  if (node) s.node = node->weak_from_this();
  if (to) s.to = to->weak_from_this();
  s.text = std::move(text);
  s.ms = ms;
  plan_.push_back(std::move(s));
}

std::string KioskPupil::act(Stage& stage, const TreeScan& scan) {
  if (plan_.empty()) {
    // The dialog comes first, whatever the screen. The stage must have a root by now.
    if (Node* dialog = dialogOf(stage, scan)) push(Step::Kind::Click, scan.control(*dialog, Control::Close));
    else if (stage.root()->currentFrame() == 1) planStart(stage, scan);
    else planUnitScreen(scan);
  }
  // With nothing to plan, time still has to pass, or the book could never reach a state that
  // offers something.
  if (plan_.empty()) push(Step::Kind::Wait, nullptr, nullptr, {}, 1000);
  // Copied, because pop_front destroys the queued step.
  const Step step = plan_.front();
  plan_.pop_front();
  std::string did = perform(stage, scan, step);
  // The clock moves on in large steps between actions, as at a kiosk.
  if (step.kind != Step::Kind::Wait) stage.advance(pause(300, 2000));
  return did;
}

std::string KioskPupil::perform(Stage& stage, const TreeScan& scan, const Step& step) {
  if (step.kind == Step::Kind::Wait) {
    stage.advance(step.ms);
    if (step.text == kLapMark) lapEnded_ = true;
    return "wait " + std::to_string(int(step.ms)) + " ms";
  }
  // Typing names no node and goes to the stage, so a click on the field has to be planned just
  // before it.
  if (step.kind == Step::Kind::Type) {
    stage.textInput(step.text);
    return "type " + step.text;
  }
  auto node = step.node.lock();
  if (!node || !node->onStage()) return "skip a control that is gone";
  const std::string name = node->name();
  switch (step.kind) {
    case Step::Kind::Click: clickAt(stage, centreOf(*node)); return "click " + name;
    // The same gesture as a click; only the reported word differs.
    case Step::Kind::Press: clickAt(stage, centreOf(*node)); return "press " + name;
    case Step::Kind::Drag: {
      auto to = step.to.lock();
      if (!to) return "skip a drag";
      // Both centres are taken before the pointer goes down, since the dragged node may move. From
      // x 100 to 200 the moves go to 120, 140, 160, 180 and 200, so the release is at the last
      // point moved to.
      const Point a = centreOf(*node), b = centreOf(*to);
      stage.pointerMove(a);
      stage.pointerDown(a);
      for (int i = 1; i <= 5; ++i) stage.pointerMove({a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5});
      stage.pointerUp(b);
      return "drag " + name + " to " + to->name();
    }
    case Step::Kind::CloseOverlays: {
      // The points are gathered first because a click may remove an overlay, which would change
      // the children being looped over.
      std::vector<Point> closes;
      for (auto& c : node->children())
        if (scan.standsAs(*c, Standing::Overlay))
          if (Node* close = scan.control(*c, Control::Close)) closes.push_back(centreOf(*close));
      for (Point p : closes) clickAt(stage, p);
      return "close " + std::to_string(closes.size()) + " overlays of " + node->className();
    }
    default: return "nothing";
  }
}

// At the start screen: the intro plays to its end; a lap ends once it rests there and the sounds are
// over; then on to the menu.
void KioskPupil::planStart(Stage& stage, const TreeScan& scan) {
  Clip* intro = scan.firstWith(Control::Play);
  if (!intro) return;
  const int playFrame = childWith(*scan.contractOf(*intro), Control::Play)->frames.first;
  if (intro->currentFrame() < playFrame) {
    // Waits one frame beyond the distance: from frame 41 to 50 at 10 frames a second that is 10
    // frames, or 1000 ms.
    push(Step::Kind::Wait, nullptr, nullptr, {}, (playFrame - intro->currentFrame() + 1) * 1000.0 / stage.info().fps);
    return;
  }
  // The lap is marked when this wait has been performed, before the click that leaves the start
  // screen.
  push(Step::Kind::Wait, nullptr, nullptr, kLapMark, 60000);
  push(Step::Kind::Click, scan.control(*intro, Control::Play));
}

// In a unit while its pages are open (the host's home closes it); at the units menu otherwise: the
// next unit, or home after the last.
void KioskPupil::planUnitScreen(const TreeScan& scan) {
  Clip* nav = scan.firstStanding(Standing::Pages);
  Node* host = nav ? nav->parent() : nullptr;
  if (!nav) {
    Clip* menu = scan.firstWith(Control::Open);
    if (!menu) return;
    const auto units = scan.controls(*menu, Control::Open);
    // The index grows with each unit opened. With 3 units, the first three visits to the menu open
    // them in order and the fourth resets the index and goes home.
    if (unit_ < int(units.size())) push(Step::Kind::Press, units[std::size_t(unit_++)]);
    else {
      unit_ = 0;
      push(Step::Kind::Click, scan.control(*menu, Control::Home));
    }
    return;
  }
  // A page not planned yet gets its work and a long wait. When that queue runs out on the same
  // page, the code below turns to the next page or leaves the unit.
  if (nav != plannedPage_ || nav->currentFrame() != plannedFrame_) {
    plannedPage_ = nav;
    plannedFrame_ = nav->currentFrame();
    planPage(scan);
    push(Step::Kind::Wait, nullptr, nullptr, {}, pause(20000, 120000));
    return;
  }
  Node* next = scan.control(*nav, Control::Next);
  if (next && next->takesPointer() && nav->currentFrame() < nav->totalFrames()) push(Step::Kind::Click, next);
  else push(Step::Kind::Press, host ? scan.control(*host, Control::Home) : nullptr);
}

void KioskPupil::planPage(const TreeScan& scan) {
  for (Clip* reader : scan.readers())
    for (Node* read : scan.controls(*reader, Control::Read)) push(Step::Kind::Click, read);
  for (Clip* nav : scan.navigators()) {
    if (scan.standsAs(*nav, Standing::Pages)) continue;
    // A navigator of 4 pages gets 3 clicks on next, enough to reach the end from page 1, then one
    // click back.
    for (int k = 1; k < nav->totalFrames(); ++k) push(Step::Kind::Click, scan.control(*nav, Control::Next));
    push(Step::Kind::Click, scan.control(*nav, Control::Back));
  }
  for (Clip* exercise : scan.exercises()) planExercise(scan, *exercise);
}

// Wrong first, then closed; then right where the pupil can know it, closed, and tried again.
void KioskPupil::planExercise(const TreeScan& scan, Clip& exercise) {
  std::vector<Node*> items, targets;
  // Items and targets stay parallel: a pair is kept only if both children exist.
  for (const ChildNeed& c : scan.contractOf(exercise)->children)
    if (c.control == Control::Drag && exercise.child(c.name) && exercise.child(c.partner)) {
      items.push_back(exercise.child(c.name));
      targets.push_back(exercise.child(c.partner));
    }
  Node* check = scan.control(exercise, Control::Check);
  if (!items.empty()) {
    // The first item goes to the second item's target to get a wrong answer. With a single item
    // the check comes with nothing dragged.
    if (items.size() >= 2) push(Step::Kind::Drag, items[0], targets[1]);
    push(Step::Kind::Click, check);
    push(Step::Kind::CloseOverlays, &exercise);
    for (std::size_t i = 0; i < items.size(); ++i) push(Step::Kind::Drag, items[i], targets[i]);
  } else if (Node* field = scan.control(exercise, Control::Type)) {
    push(Step::Kind::Click, field);
    push(Step::Kind::Type, nullptr, nullptr, "zz");
  } else {
    for (auto& c : exercise.children())
      if (scan.is(*c, Control::Choose)) push(Step::Kind::Click, c.get());
  }
  // These last steps serve all three kinds of exercise. Overlays are closed before try again, as
  // an open one could take its click.
  push(Step::Kind::Click, check);
  push(Step::Kind::CloseOverlays, &exercise);
  push(Step::Kind::Click, scan.control(exercise, Control::TryAgain));
}

}  // namespace ebook
