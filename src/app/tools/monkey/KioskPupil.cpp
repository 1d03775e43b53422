#include "app/tools/monkey/KioskPupil.hpp"

#include <cctype>

#include "app/tools/monkey/TreeScan.hpp"
#include "exercises/ChoicePanel.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/FillInExercise.hpp"
#include "names/NumberedName.hpp"
#include "pages/SubPageNavigator.hpp"
#include "platform/Stage.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "shell/BookHost.hpp"
#include "names/KindNames.hpp"

namespace ebook {
namespace {

constexpr int kUnits = 4;
constexpr const char* kLapMark = "lap";

Point centreOf(const Node& n) { return n.bounds(nullptr).centre(); }

void clickAt(Stage& stage, Point p) {
  stage.pointerMove(p);
  stage.pointerDown(p);
  stage.pointerUp(p);
}

Node* dialogOf(const Stage& stage) {
  for (auto& c : stage.root()->children())
    if (kindOf(*c) == kinds::kExitDialog) return c.get();
  return nullptr;
}

}  // namespace

bool KioskPupil::lapEnded() { return std::exchange(lapEnded_, false); }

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
    if (Node* dialog = dialogOf(stage)) push(Step::Kind::Click, dialog->child("no_mc"));
    else if (stage.root()->currentFrame() == 1) planStart(stage, scan);
    else planUnitScreen(scan);
  }
  if (plan_.empty()) push(Step::Kind::Wait, nullptr, nullptr, {}, 1000);
  const Step step = plan_.front();
  plan_.pop_front();
  std::string did = perform(stage, step);
  // The clock moves on in large steps between actions, as at a kiosk.
  if (step.kind != Step::Kind::Wait) stage.advance(pause(300, 2000));
  return did;
}

std::string KioskPupil::perform(Stage& stage, const Step& step) {
  if (step.kind == Step::Kind::Wait) {
    stage.advance(step.ms);
    if (step.text == kLapMark) lapEnded_ = true;
    return "wait " + std::to_string(int(step.ms)) + " ms";
  }
  if (step.kind == Step::Kind::Type) {
    stage.textInput(step.text);
    return "type " + step.text;
  }
  auto node = step.node.lock();
  if (!node || !node->onStage()) return "skip a control that is gone";
  const std::string name = node->name();
  switch (step.kind) {
    case Step::Kind::Click: clickAt(stage, centreOf(*node)); return "click " + name;
    case Step::Kind::Press: clickAt(stage, centreOf(*node)); return "press " + name;
    case Step::Kind::Drag: {
      auto to = step.to.lock();
      if (!to) return "skip a drag";
      const Point a = centreOf(*node), b = centreOf(*to);
      stage.pointerMove(a);
      stage.pointerDown(a);
      for (int i = 1; i <= 5; ++i) stage.pointerMove({a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5});
      stage.pointerUp(b);
      return "drag " + name + " to " + to->name();
    }
    case Step::Kind::CloseOverlays: {
      std::vector<Point> closes;
      for (auto& c : node->children())
        if (isOverlay(*c))
          if (Node* exitTry = c->child("exitTry")) closes.push_back(centreOf(*exitTry));
      for (Point p : closes) clickAt(stage, p);
      return "close " + std::to_string(closes.size()) + " overlays of " + node->className();
    }
    default: return "nothing";
  }
}

// At the start screen: the intro plays to its end; a lap ends once it rests there and the sounds are
// over; then on to the menu.
void KioskPupil::planStart(Stage& stage, const TreeScan& scan) {
  Clip* intro = scan.firstOfKind(kinds::kIntro);
  if (!intro) return;
  if (intro->currentFrame() < introPlayFrame(*intro)) {
    push(Step::Kind::Wait, nullptr, nullptr, {}, (introPlayFrame(*intro) - intro->currentFrame() + 1) * 1000.0 / stage.info().fps);
    return;
  }
  push(Step::Kind::Wait, nullptr, nullptr, kLapMark, 60000);
  push(Step::Kind::Click, intro->child("play_btn"));
}

void KioskPupil::planUnitScreen(const TreeScan& scan) {
  Clip* area = scan.firstOfKind(kinds::kUnitsArea);
  if (area && area->currentFrame() == 1) {
    Clip* menu = scan.firstOfKind(kinds::kUnitMenu);
    if (!menu) return;
    if (unit_ < kUnits) push(Step::Kind::Press, menu->child(numbered("btn", unsigned(unit_++))));
    else {
      unit_ = 0;
      push(Step::Kind::Click, menu->child("home_btn"));
    }
    return;
  }
  Clip* host = scan.firstOfKind(kinds::kUnitHost);
  Clip* nav = host ? static_cast<BookHost*>(host)->loader() : nullptr;
  if (!nav) {
    if (host) push(Step::Kind::Press, host->child("home_btn"));
    return;
  }
  if (nav != plannedPage_ || nav->currentFrame() != plannedFrame_) {
    plannedPage_ = nav;
    plannedFrame_ = nav->currentFrame();
    planPage(scan);
    push(Step::Kind::Wait, nullptr, nullptr, {}, pause(20000, 120000));
    return;
  }
  Node* next = nav->child("next_mc");
  if (next && next->takesPointer() && nav->currentFrame() < nav->totalFrames()) push(Step::Kind::Click, next);
  else push(Step::Kind::Press, host->child("home_btn"));
}

void KioskPupil::planPage(const TreeScan& scan) {
  for (Clip* panel : scan.panels()) {
    const PanelParams& p = static_cast<ReadAloudPanel*>(panel)->params();
    for (unsigned k = 0; k < p.voicesNum; ++k) push(Step::Kind::Click, panel->child(numbered("read", k)));
    for (unsigned k = 0; k < p.parNum; ++k) push(Step::Kind::Click, panel->child(numbered("par", k)));
  }
  for (Clip* nav : scan.navigators()) {
    if (!dynamic_cast<SubPageNavigator*>(nav)) continue;
    for (int k = 1; k < nav->totalFrames(); ++k) push(Step::Kind::Click, nav->child("next_mc"));
    push(Step::Kind::Click, nav->child("back_mc"));
  }
  for (Clip* exercise : scan.exercises()) planExercise(*exercise);
}

// Wrong first, then closed; then right where the pupil can know it, closed, and tried again.
void KioskPupil::planExercise(Clip& exercise) {
  if (dynamic_cast<DragDropExercise*>(&exercise)) {
    std::vector<Node*> items, targets;
    for (unsigned i = 0; exercise.child(numbered("drag", i)) && exercise.child(numbered("drop", i)); ++i) {
      items.push_back(exercise.child(numbered("drag", i)));
      targets.push_back(exercise.child(numbered("drop", i)));
    }
    if (items.size() >= 2) push(Step::Kind::Drag, items[0], targets[1]);
    push(Step::Kind::Click, exercise.child("checkBtn"));
    push(Step::Kind::CloseOverlays, &exercise);
    for (std::size_t i = 0; i < items.size(); ++i) push(Step::Kind::Drag, items[i], targets[i]);
  } else if (dynamic_cast<FillInExercise*>(&exercise)) {
    push(Step::Kind::Click, exercise.child("inPut0"));
    push(Step::Kind::Type, nullptr, nullptr, "zz");
  } else if (dynamic_cast<ChoicePanel*>(&exercise)) {
    for (auto& c : exercise.children())
      if (c->name().size() > 2 && c->name().starts_with("ch") && std::isdigit(static_cast<unsigned char>(c->name()[2])))
        push(Step::Kind::Click, c.get());
  }
  push(Step::Kind::Click, exercise.child("checkBtn"));
  push(Step::Kind::CloseOverlays, &exercise);
  push(Step::Kind::Click, exercise.child("againBtn"));
}

}  // namespace ebook
