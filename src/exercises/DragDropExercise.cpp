#include "exercises/DragDropExercise.hpp"

#include <string>

#include "platform/Stage.hpp"

namespace ebook {
namespace {

enum class Look { Normal = 1, Placed = 2 };
constexpr ExerciseLooks kLooks{WrongFrame::Second, WhenSolved::RunsNoHandler, AfterTryAgain::StateAfterSetUp};

std::string itemName(unsigned i) { return "drag" + std::to_string(i); }
std::string targetName(unsigned i) { return "drop" + std::to_string(i); }

void show(Node* item, Look look) {
  if (Clip* clip = item->asClip()) clip->showFrame(static_cast<int>(look));
}

}  // namespace

DragDropExercise::Row DragDropExercise::readParams(ParamReader& in) {
  Row row;
  row.pairs = unsigned(in.integer("pairs", 1));
  row.overlays = readOverlayPair(in);
  return row;
}

KindContract DragDropExercise::contract(const Row& row) {
  KindContract c = exerciseContract("drag-and-drop exercise", row.overlays, kLooks);
  for (unsigned i = 0; i < row.pairs; ++i) {
    ChildNeed item{itemName(i), ChildSort::Button, FrameSpan::only(1), Control::Drag};
    item.partner = targetName(i);
    item.whenSolved = WhenSolved::TakesNoPointer;
    c.children.push_back(std::move(item));
    c.children.push_back({targetName(i), ChildSort::Element});
  }
  return c;
}

DragDropExercise::DragDropExercise(Stage& stage, const ClipClass& cls, Row row)
    : Exercise(stage, cls, row.overlays, kLooks.wrongFrame), row_(std::move(row)) {}

// A pair with a missing child is left out; the book checker reports the missing name.
void DragDropExercise::collectPairs() {
  DragArr.clear();
  DropArr.clear();
  currentObj = nullptr;
  for (unsigned i = 0; i < row_.pairs; ++i) {
    Node* drag = child(itemName(i));
    Node* drop = child(targetName(i));
    if (!drag || !drop) continue;
    DragArr.push_back({drag});
    DropArr.push_back({drop});
  }
}

void DragDropExercise::makeCheckLive() {
  wireCheck(Wiring::On);
  if (Node* check = checkButton()) check->setHandCursor(true);
}

void DragDropExercise::setUpAnswers() {
  for (std::size_t i = 0; i < DragArr.size(); ++i) {
    DragItem& item = DragArr[i];
    item.xPos = item.node->x();
    item.yPos = item.node->y();
    DropArr[i].Balnk = true;
    item.node->on(Event::Press, this, &DragDropExercise::dragObj);
    item.node->setPointerAsWhole(true);
    item.node->setHandCursor(true);
  }
  makeCheckLive();
  wireTryAgain(Wiring::On);
  if (Node* again = tryAgainButton()) again->setHandCursor(true);
}

void DragDropExercise::dragObj(const EventInfo& e) {
  DragItem* item = itemOf(e.currentTarget);
  if (!item) return;
  currentObj = item;
  makeCheckLive();
  stage().followPointer(*item->node);
  stage().onRelease(this, &DragDropExercise::dropObj);
  // The item keeps the record of its target until the release, which may put it back there.
  if (item->dropObj) {
    show(item->node, Look::Normal);
    item->dropObj->Balnk = true;
  }
}

void DragDropExercise::dropObj(const EventInfo&) {
  stage().stopFollowing();
  stage().offRelease(this, &DragDropExercise::dropObj);
  if (!currentObj) return;
  DragItem& item = *currentObj;
  if (DropTarget* target = freeTargetUnder(item)) {
    placeOn(item, *target);
  } else {
    sendHome(item);
  }
}

// Of the free targets under the item, the one it overlaps most takes it (the first on a tie), so a
// release never marks more than the one target on which the item ends.
DragDropExercise::DropTarget* DragDropExercise::freeTargetUnder(const DragItem& item) {
  const Rect box = item.node->bounds(this);
  DropTarget* best = nullptr;
  double bestArea = 0;
  for (DropTarget& target : DropArr) {
    const Rect other = target.node->bounds(this);
    if (!target.Balnk || !box.intersects(other)) continue;
    const double area = box.overlapArea(other);
    if (!best || area > bestArea) {
      best = &target;
      bestArea = area;
    }
  }
  return best;
}

void DragDropExercise::placeOn(DragItem& item, DropTarget& target) {
  show(item.node, Look::Placed);
  target.Balnk = false;
  item.node->setPosition({target.node->x(), target.node->y()});
  item.dropObj = &target;
}

void DragDropExercise::sendHome(DragItem& item) {
  moveHome(item);
  show(item.node, Look::Normal);
}

void DragDropExercise::moveHome(DragItem& item) {
  item.node->setPosition({item.xPos, item.yPos});
  if (item.dropObj) item.dropObj->Balnk = true;
  item.dropObj = nullptr;
}

// An item is right when its box meets its own target's box; its look and record play no part.
bool DragDropExercise::onOwnTarget(std::size_t i) const {
  return DragArr[i].node->bounds(this).intersects(DropArr[i].node->bounds(this));
}

bool DragDropExercise::markAnswers() {
  // A wrong item leaves its own target free and also the one it sat on, which is then empty.
  bool allRight = true;
  for (std::size_t i = 0; i < DragArr.size(); ++i) {
    if (onOwnTarget(i)) continue;
    moveHome(DragArr[i]);
    DropArr[i].Balnk = true;
    allRight = false;
  }
  if (!allRight)
    for (std::size_t i = 0; i < DragArr.size(); ++i)
      if (!onOwnTarget(i)) show(DragArr[i].node, Look::Normal);
  return allRight;
}

void DragDropExercise::lockAnswers() {
  if (Node* check = checkButton()) check->setHandCursor(false);
  wireCheck(Wiring::Off);
  for (DragItem& item : DragArr) item.node->setTakesPointer(false);
}

// The items are sent home now, so set-up saves the same home positions again; it frees every target.
void DragDropExercise::clearAnswers() {
  wireTryAgain(Wiring::Off);
  if (Node* again = tryAgainButton()) again->setHandCursor(false);
  wireCheck(Wiring::Off);
  for (DragItem& item : DragArr) {
    sendHome(item);
    item.node->setTakesPointer(true);
  }
}

DragDropExercise::DragItem* DragDropExercise::itemOf(const Node* node) {
  for (DragItem& item : DragArr)
    if (item.node == node) return &item;
  return nullptr;
}

}  // namespace ebook
