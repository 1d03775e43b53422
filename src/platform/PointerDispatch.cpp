/*
 * Turns pointer positions into events on the display tree. Move, down and up each open a stage
 * operation, store the position and carry a followed node along before any hit test. The node hit
 * gets its events first and its ancestors after it, up to but not including the stage's top.
 * Between calls nodes are remembered by weak pointers, so a press, hover or drag does not keep a
 * removed node alive.
 */
#include "platform/PointerDispatch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

constexpr double kDoublePressMs = 500;
constexpr double kDoublePressReach = 4;  // stage units the pointer may move between the two presses

// Searches from the topmost child down and returns the node that should be the target. A drawn
// graphic yields its parent; input fields and nodes taken as a whole yield themselves, without a
// look at their children. A null result lets the caller try the siblings underneath.
Node* hit(Node& n, Point p) {
  if (!n.visible()) return nullptr;
  if (TextField* t = n.asText(); t && t->isInput())
    return t->takesPointer() && t->containsStagePoint(p) ? &n : nullptr;
  if (n.pointerAsWhole()) return n.takesPointer() && n.containsStagePoint(p) ? &n : nullptr;
  const auto& kids = n.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Node& c = **it;
    const bool graphic = c.kind() == NodeKind::Shape || c.kind() == NodeKind::Image ||
                         (c.kind() == NodeKind::Text && !static_cast<TextField&>(c).isInput());
    if (graphic) {
      // Graphics are the drawn area of their parent; a parent that takes no pointer lets it through.
      if (c.visible() && c.takesPointer() && c.ownContains(c.globalToLocal(p)) && n.takesPointer()) return &n;
      continue;
    }
    if (Node* h = hit(c, p)) return h;
  }
  return nullptr;
}

Point inParentOf(const Node& node, Point p) { return node.parent() ? node.parent()->globalToLocal(p) : p; }

}  // namespace

Node* PointerDispatch::hitTest(Point p) const { return hit(stage_.top(), p); }

// Innermost node first. The shared pointers fix the path before listeners run, so a handler that
// detaches a node neither frees it nor cuts the path short.
std::vector<std::shared_ptr<Node>> PointerDispatch::chainOf(Node* n) const {
  std::vector<std::shared_ptr<Node>> chain;
  for (; n && n != &stage_.top(); n = n->parent()) chain.push_back(n->shared_from_this());
  return chain;
}

void PointerDispatch::bubble(Event e, Node* target) {
  EventInfo info{e, target, nullptr, pointer_};
  for (auto& n : chainOf(target)) n->dispatch(e, info);
}

void PointerDispatch::move(Point p) {
  Stage::Operation op(stage_);
  pointer_ = p;
  updateDrag();
  // Moving with the button held after a press in the focused field selects its text.
  TextField* focus = stage_.focus();
  // The press and the focus must be the same node, so a press that began elsewhere does not select
  // text.
  if (auto pressed = pressed_.lock(); pressed && pressed.get() == focus)
    focus->placeCaret(focus->globalToLocal(p), Selection::Extend);
}

void PointerDispatch::down(Point p) {
  Stage::Operation op(stage_);
  pointer_ = p;
  updateDrag();
  updateHover();
  // Tested after updateHover(), whose listeners may have changed the tree.
  Node* target = hitTest(p);
  // Cleared when nothing is hit, so an older press cannot turn into a click.
  pressed_ = target ? target->weak_from_this() : std::weak_ptr<Node>{};
  if (!target) return;
  if (TextField* field = target->asText(); field && field->isInput() && field->selectable()) pressInField(*field, p);
  bubble(Event::Press, target);
}

bool PointerDispatch::FieldPress::repeatedBy(const TextField& f, double nowMs, Point p) const {
  // Both limits are inclusive and the distance is per axis: presses 500 ms apart and 4 units off
  // in x and y still pair up. An expired or empty record matches no field.
  return field.lock().get() == &f && nowMs - atMs <= kDoublePressMs && std::abs(p.x - where.x) <= kDoublePressReach &&
         std::abs(p.y - where.y) <= kDoublePressReach;
}

// Focuses the field and places its caret; a second press there soon after selects the word.
void PointerDispatch::pressInField(TextField& field, Point p) {
  stage_.setFocus(&field);
  // If the focus did not end up on this field, its caret is left alone.
  if (stage_.focus() != &field) return;
  const Point local = field.globalToLocal(p);
  if (lastFieldPress_.repeatedBy(field, stage_.now(), p)) {
    field.selectWordAt(local);
    // Forgetting the pair makes a third quick press a first one again: it places the caret.
    lastFieldPress_ = {};
    return;
  }
  field.placeCaret(local, Selection::Collapse);
  lastFieldPress_ = {field.weak_from_this(), stage_.now(), p};
}

void PointerDispatch::up(Point p) {
  Stage::Operation op(stage_);
  pointer_ = p;
  updateDrag();
  auto pressed = pressed_.lock();
  pressed_.reset();
  stage_.top().dispatch(Event::Release, EventInfo{Event::Release, hitTest(p), nullptr, p});
  // Tested again because Release listeners may have moved or removed nodes; a click needs the node
  // that was pressed to be hit now.
  Node* target = hitTest(p);
  if (pressed && target == pressed.get()) bubble(Event::Click, target);
}

// Leave before enter; both concern a node as a whole (it is their target), so moving between its
// parts changes nothing.
bool PointerDispatch::updateHover() {
  const std::uint64_t before = stage_.revision();
  auto next = chainOf(hitTest(pointer_));
  std::vector<std::shared_ptr<Node>> old;
  for (auto& w : hoverChain_)
    if (auto n = w.lock()) old.push_back(std::move(n));
  // Stored before listeners run, so hovered() and handCursorWanted() already answer for the new
  // position inside them.
  hoverChain_.assign(next.begin(), next.end());
  auto contains = [](const std::vector<std::shared_ptr<Node>>& v, const Node* n) {
    return std::any_of(v.begin(), v.end(), [&](auto& x) { return x.get() == n; });
  };
  // Leaves run from the inside out and enters from the outside in. Going from part B to part C of
  // A, B leaves, C enters and A hears nothing.
  for (auto& n : old)
    if (!contains(next, n.get())) n->dispatch(Event::Leave, EventInfo{Event::Leave, n.get(), nullptr, pointer_});
  for (auto it = next.rbegin(); it != next.rend(); ++it)
    if (!contains(old, it->get())) (*it)->dispatch(Event::Enter, EventInfo{Event::Enter, it->get(), nullptr, pointer_});
  return stage_.revision() != before;
}

Node* PointerDispatch::hovered() const { return hoverChain_.empty() ? nullptr : hoverChain_.front().lock().get(); }

bool PointerDispatch::handCursorWanted() const {
  for (auto& w : hoverChain_)
    if (auto n = w.lock(); n && n->handCursor() && n->takesPointer()) return true;
  return false;
}

void PointerDispatch::follow(Node& node) {
  dragged_ = node.weak_from_this();
  const Point inParent = inParentOf(node, pointer_);
  // The offset keeps the node from jumping to the pointer: with x at 50 and the pointer at 60 it
  // is -10, so a pointer at 100 puts x at 90.
  dragOffset_ = {node.x() - inParent.x, node.y() - inParent.y};
}

void PointerDispatch::stopFollowing() { dragged_.reset(); }

Node* PointerDispatch::dragged() const { return dragged_.lock().get(); }

void PointerDispatch::updateDrag() {
  auto node = dragged_.lock();
  if (!node) return;
  // Converted afresh each time, so the node stays with the pointer even if its parent has moved or
  // been scaled.
  const Point inParent = inParentOf(*node, pointer_);
  node->setPosition({inParent.x + dragOffset_.x, inParent.y + dragOffset_.y});
}

}  // namespace ebook
