/*
 * Keeps the display tree's links, listeners and geometry consistent. A parent holds its children
 * by shared pointer and a child points back with a plain one, so insertion, removal and
 * destruction update both sides. Visible changes are reported to the stage through changed().
 * Sizes and hit areas are not stored: they are worked out on request by multiplying local matrices
 * up the parent chain.
 */
#include "platform/Node.hpp"

#include <algorithm>

#include "platform/Stage.hpp"

namespace ebook {

Node::Node(Stage& stage, NodeKind kind) : stage_(stage), kind_(kind) { ++stage_.nodeCount_; }

Node::~Node() {
  // Shared pointers held elsewhere can keep a child alive longer than this node, so its back
  // pointer is cleared.
  for (auto& c : children_) c->parent_ = nullptr;
  stage_.nodeDestroyed(this);
  --stage_.nodeCount_;
}

const std::string& Node::className() const {
  static const std::string none;
  return none;
}

// The search starts at this node itself, so a child added to a clip with its own palette gets that
// one; the book's palette is the last resort.
const Palette& Node::enclosingPalette() const {
  for (const Node* n = this; n; n = n->parent_)
    if (const Palette* p = n->ownPalette()) return *p;
  return *stage_.palettes().book();
}

Node* Node::addChild(std::shared_ptr<Node> child) { return insertChild(std::move(child), children_.size()); }

Node* Node::insertChild(std::shared_ptr<Node> child, std::size_t index) {
  if (!child || child.get() == this) return nullptr;
  Node* raw = child.get();
  if (raw->parent_ == this) {
    // Re-adding a child moves it within this node (to the top for addChild).
    auto it = std::find(children_.begin(), children_.end(), child);
    const std::size_t old = static_cast<std::size_t>(it - children_.begin());
    children_.erase(it);
    // The erase moved later siblings down by one. With [a, b, c], inserting a at 2 gives old 0 and
    // index 1, so the result is [b, a, c].
    if (index > old) --index;
  } else if (raw->parent_) {
    // The old parent retires its pointer to the node, but `child` still holds one here, so the
    // node outlives the move.
    raw->parent_->removeChild(raw);
  }
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  // Read before parent_ is set: a reordered child still points here and keeps its palette, while a
  // newcomer takes the one around its new place.
  const bool adopted = raw->parent_ != this;
  raw->parent_ = this;
  if (adopted) raw->takePalette(enclosingPalette());
  changed();
  return raw;
}

void Node::removeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // This pointer keeps the node alive after the erase until the stage takes it over, so a caller
  // running inside the node stays valid.
  std::shared_ptr<Node> keep = std::move(*it);
  children_.erase(it);
  keep->parent_ = nullptr;
  changed();
  stage_.retire(std::move(keep));
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

Node* Node::child(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

std::size_t Node::indexOf(const Node* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return i;
  return children_.size();
}

bool Node::isAncestorOf(const Node* n) const {
  for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

bool Node::onStage() const {
  // Climbs to the root of whatever tree the node is in; a detached subtree ends at a root other
  // than the stage's top.
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n == &stage_.top();
}

void Node::setVisible(bool v) {
  visible_ = v;
  changed();
}

void Node::setTakesPointer(bool on) {
  takesPointer_ = on;
  changed();
}

void Node::setPointerAsWhole(bool on) {
  asWhole_ = on;
  changed();
}

void Node::setTakesClicks(Clicks clicks) {
  takesPointer_ = clicks == Clicks::Taken;
  asWhole_ = !takesPointer_;
  changed();
}

void Node::setHandCursor(bool on) {
  hand_ = on;
  changed();
}

void Node::changed() { stage_.touch(); }

double Node::width() const { return bounds(parent_).width(); }
double Node::height() const { return bounds(parent_).height(); }

void Node::setWidth(double w) {
  // Measured in the node's own space, without its current scale, so repeated calls do not
  // compound: 50 units drawn and w = 100 give scale 2. An empty node is left alone, which avoids
  // dividing by zero.
  const double own = bounds(this).width();
  if (own > 0) setScaleX(w / own);
}

void Node::setHeight(double h) {
  const double own = bounds(this).height();
  if (own > 0) setScaleY(h / own);
}

void Node::addListener(Event e, Handler h) {
  // Entries marked removed do not count as duplicates, so a handler taken off and put back during
  // a dispatch gets a new entry.
  for (auto& l : listeners_)
    if (!l.removed && l.event == e && l.handler.key == h.key) return;
  listeners_.push_back({e, std::move(h)});
}

void Node::removeListener(Event e, const HandlerKey& key) {
  for (auto& l : listeners_)
    if (!l.removed && l.event == e && l.handler.key == key) l.removed = true;
  // A running dispatch walks the vector by index, so erasing waits until the outermost dispatch
  // ends.
  if (dispatchDepth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

std::size_t Node::listenerCount(Event e) const {
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                [&](const Listener& l) { return !l.removed && l.event == e; }));
}

std::vector<HandlerKey> Node::listenerKeys(Event e) const {
  std::vector<HandlerKey> keys;
  for (const auto& l : listeners_)
    if (!l.removed && l.event == e) keys.push_back(l.handler.key);
  return keys;
}

void Node::removeListenersOwnedBy(const void* owner) {
  for (auto& l : listeners_)
    if (l.handler.key.owner == owner) l.removed = true;
  if (dispatchDepth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

void Node::dispatch(Event e, EventInfo info) {
  info.type = e;
  info.currentTarget = this;
  // Listeners added during the dispatch fire from the next event on; removed ones are skipped.
  std::shared_ptr<Node> keepAlive = shared_from_this();
  const std::size_t count = listeners_.size();
  ++dispatchDepth_;
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
    if (listeners_[i].removed || listeners_[i].event != e) continue;
    // A handler that adds a listener can reallocate the vector, so a copy is called.
    auto call = listeners_[i].handler.call;  // the handler may remove itself
    call(info);
  }
  if (--dispatchDepth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

Matrix Node::toStage() const {
  // Parents multiply from the left: local x 5 in a node at 10, inside a parent at 100 with scale
  // 2, maps to 15 and then 130.
  Matrix m = localMatrix();
  for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

void Node::localBoundsInto(const Matrix& m, Rect& out) const {
  if (!visible_) return;
  out = out.unite(m.apply(ownBounds()));
  for (auto& c : children_) c->localBoundsInto(m * c->localMatrix(), out);
}

// A hidden node keeps its size (so it can be sized before it is shown); hidden descendants add nothing.
Rect Node::bounds(const Node* space) const {
  // This node's own space mapped to the target space through the stage.
  Matrix toSpace = space ? space->toStage().inverse() * toStage() : toStage();
  // The exact identity also holds at scale 0, which has no inverse, so setWidth can still measure
  // the node.
  if (space == this) toSpace = Matrix{};
  Rect out = toSpace.apply(ownBounds());
  for (auto& c : children_) c->localBoundsInto(toSpace * c->localMatrix(), out);
  return out;
}

bool Node::containsStagePoint(Point p) const {
  if (!visible_) return false;
  if (ownContains(globalToLocal(p))) return true;
  for (auto& c : children_)
    if (c->containsStagePoint(p)) return true;
  return false;
}

}  // namespace ebook
