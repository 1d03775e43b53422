#include "platform/Stage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Clip.hpp"
#include "platform/Utf8.hpp"

namespace ebook {
namespace {

constexpr int kMaxBuildDepth = 48;  // a class that contains itself cannot recurse without end
constexpr double kTweenStepMs = 1000.0 / 60;
constexpr double kDoublePressMs = 500;
constexpr double kDoublePressReach = 4;  // stage units the pointer may move between the two presses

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

}  // namespace

Stage::Stage(const Book& book, const ClipRegistry& registry, SoundSystem& sound)
    : book_(book), registry_(registry), sound_(sound) {
  top_ = std::make_shared<Node>(*this, NodeKind::Container);
  nextFrameMs_ = 1000.0 / std::max(1.0, book_.info.fps);
}

Stage::~Stage() {
  tearingDown_ = true;
  root_.reset();
  retired_.clear();
  top_.reset();
}

Clip& Stage::start() {
  Operation op(*this);
  root_ = create(book_.info.rootClass);
  if (!root_) {
    static const ClipClass empty;
    root_ = std::make_shared<Clip>(*this, empty);
  }
  top_->addChild(root_);
  return *root_;
}

std::shared_ptr<Clip> Stage::create(const std::string& className) {
  Operation op(*this);
  std::vector<std::weak_ptr<Clip>> fresh;
  auto clip = build(className, fresh);
  if (!clip) return nullptr;
  runFirstFrameScripts(fresh);
  clip->enteredFrame(1);
  return clip;
}

std::shared_ptr<Clip> Stage::build(const std::string& className, std::vector<std::weak_ptr<Clip>>& fresh) {
  const ClipClass* cls = book_.library.find(className);
  if (!cls || buildDepth_ >= kMaxBuildDepth || nodeCount_ >= kMaxNodes) return nullptr;
  ++buildDepth_;
  std::shared_ptr<Clip> clip;
  if (auto* factory = registry_.find(className)) clip = (*factory)(*this, *cls);
  if (!clip) clip = std::make_shared<Clip>(*this, *cls);
  clip->playing_ = cls->autoplay;
  clip->frame_ = 1;
  clip->syncChildren(1, fresh);
  --buildDepth_;
  fresh.push_back(clip);
  return clip;
}

void Stage::runFirstFrameScripts(const std::vector<std::weak_ptr<Clip>>& fresh) {
  for (const auto& weak : fresh) {
    auto clip = weak.lock();
    // A clip that an earlier script already removed, or the top of a build, is skipped here.
    if (clip && clip->parent()) clip->enteredFrame(1);
  }
}

// --- clock ---------------------------------------------------------------------------------------

void Stage::advance(double ms) {
  const double end = nowMs_ + std::max(0.0, ms);
  for (;;) {
    const double frameDue = nextFrameMs_;
    const double timerDue = timers_.nextDue();
    const double due = std::min(frameDue, timerDue);
    if (due > end) break;
    tweens_.advance(due - nowMs_);
    nowMs_ = due;
    if (timerDue <= frameDue) {
      fireTimers();
    } else {
      nextFrameMs_ += 1000.0 / std::max(1.0, book_.info.fps);
      tickFrames();
    }
  }
  tweens_.advance(end - nowMs_);
  nowMs_ = end;
  Operation op(*this);  // tween steps can move nodes under a stationary pointer
}

void Stage::fireTimers() {
  while (true) {
    Operation op(*this);
    if (!timers_.fireOne(nowMs_)) break;
  }
}

void Stage::tickFrames() {
  Operation op(*this);
  std::vector<std::weak_ptr<Clip>> playing;
  std::vector<Node*> stack{top_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (Clip* c = n->asClip(); c && c->playing()) playing.push_back(std::static_pointer_cast<Clip>(c->shared_from_this()));
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  for (auto& weak : playing)
    if (auto c = weak.lock(); c && c->onStage()) c->advanceFrame();
}

bool Stage::anyPlaying() const {
  std::vector<const Node*> stack{top_.get()};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (const Clip* c = const_cast<Node*>(n)->asClip(); c && c->playing() && c->totalFrames() > 1) return true;
    for (auto& child : n->children()) stack.push_back(child.get());
  }
  return false;
}

double Stage::nextDueIn() const {
  double due = std::numeric_limits<double>::infinity();
  if (anyPlaying()) due = nextFrameMs_ - nowMs_;
  due = std::min(due, timers_.nextDue() - nowMs_);
  if (tweens_.running()) due = std::min(due, kTweenStepMs);
  return std::isinf(due) ? -1 : std::max(0.0, due);
}

// --- operations and lifetime ---------------------------------------------------------------------

void Stage::retire(std::shared_ptr<Node> node) {
  if (tearingDown_) return;
  retired_.push_back(std::move(node));
  if (opDepth_ == 0) {
    Operation op(*this);
  }
}

void Stage::endOperation() {
  if (opDepth_ > 1) {
    --opDepth_;
    return;
  }
  // Still inside the operation while hover handlers run, so their removals are deferred too.
  for (int pass = 0; pass < 4 && updateHover(); ++pass) {
  }
  while (!retired_.empty()) {
    auto dying = std::move(retired_);
    retired_.clear();
    dying.clear();
  }
  --opDepth_;
}

void Stage::nodeDestroyed(const Node* node) {
  if (tearingDown_) return;
  tweens_.forget(node);
  timers_.forget(node);
  if (top_ && node != top_.get()) {
    // Stage listeners (release anywhere) whose owner is going away.
    top_->removeListenersOwnedBy(node);
  }
}

Rect Stage::measure(const TextSpec& spec) const {
  if (measurer_) return measurer_(spec);
  // An estimate for headless runs: the renderer installs the real measurer.
  std::size_t lines = 1, longest = 0, current = 0;
  for (char ch : spec.value) {
    if (ch == '\n') {
      ++lines;
      current = 0;
    } else if (!utf8::isContinuation(ch)) {
      longest = std::max(longest, ++current);
    }
  }
  const double size = spec.style.size;
  double w = double(longest) * size * 0.5;
  if (spec.style.wrapWidth > 0 && w > spec.style.wrapWidth) {
    lines += std::size_t(w / spec.style.wrapWidth);
    w = spec.style.wrapWidth;
  }
  if (spec.style.wrapWidth > 0 && spec.style.align != Align::Left) w = spec.style.wrapWidth;
  const double h = spec.height > 0 ? spec.height : double(lines) * size * 1.25 * spec.style.lineSpacing;
  double left = spec.origin.x;
  if (spec.style.wrapWidth <= 0 && spec.style.align == Align::Center) left -= w / 2;
  if (spec.style.wrapWidth <= 0 && spec.style.align == Align::Right) left -= w;
  return Rect::ofSize(left, spec.origin.y, w, h);
}

// --- pointer -------------------------------------------------------------------------------------

Node* Stage::hitTest(Point p) const { return top_ ? hit(*top_, p) : nullptr; }

std::vector<std::shared_ptr<Node>> Stage::chainOf(Node* n) const {
  std::vector<std::shared_ptr<Node>> chain;
  for (; n && n != top_.get(); n = n->parent()) chain.push_back(n->shared_from_this());
  return chain;
}

void Stage::bubble(Event e, Node* target) {
  EventInfo info{e, target, nullptr, pointer_};
  for (auto& n : chainOf(target)) n->dispatch(e, info);
}

void Stage::pointerMove(Point p) {
  Operation op(*this);
  pointer_ = p;
  updateDrag();
  // Moving with the button held after a press in the focused field selects its text.
  if (auto pressed = pressed_.lock(); pressed && pressed.get() == focus())
    focus()->placeCaret(focus()->globalToLocal(p), true);
}

void Stage::pointerDown(Point p) {
  Operation op(*this);
  pointer_ = p;
  updateDrag();
  updateHover();
  Node* target = hitTest(p);
  pressed_ = target ? target->weak_from_this() : std::weak_ptr<Node>{};
  if (!target) return;
  if (TextField* field = target->asText(); field && field->isInput() && field->selectable()) pressInField(*field, p);
  bubble(Event::Press, target);
}

bool Stage::FieldPress::repeatedBy(const TextField& f, double nowMs, Point p) const {
  return field.lock().get() == &f && nowMs - atMs <= kDoublePressMs && std::abs(p.x - where.x) <= kDoublePressReach &&
         std::abs(p.y - where.y) <= kDoublePressReach;
}

// Focuses the field and places its caret; a second press there soon after selects the word.
void Stage::pressInField(TextField& field, Point p) {
  setFocus(&field);
  if (focus() != &field) return;
  const Point local = field.globalToLocal(p);
  if (lastFieldPress_.repeatedBy(field, nowMs_, p)) {
    field.selectWordAt(local);
    lastFieldPress_ = {};
    return;
  }
  field.placeCaret(local, false);
  lastFieldPress_ = {field.weak_from_this(), nowMs_, p};
}

void Stage::pointerUp(Point p) {
  Operation op(*this);
  pointer_ = p;
  updateDrag();
  auto pressed = pressed_.lock();
  pressed_.reset();
  top_->dispatch(Event::Release, EventInfo{Event::Release, hitTest(p), nullptr, p});
  Node* target = hitTest(p);
  if (pressed && target == pressed.get()) bubble(Event::Click, target);
}

// Leave before enter; both concern a node as a whole (it is their target), so moving between its
// parts changes nothing.
bool Stage::updateHover() {
  const std::uint64_t before = revision_;
  auto next = chainOf(hitTest(pointer_));
  std::vector<std::shared_ptr<Node>> old;
  for (auto& w : hoverChain_)
    if (auto n = w.lock()) old.push_back(std::move(n));
  hoverChain_.clear();
  for (auto& n : next) hoverChain_.push_back(n);
  auto contains = [](const std::vector<std::shared_ptr<Node>>& v, const Node* n) {
    return std::any_of(v.begin(), v.end(), [&](auto& x) { return x.get() == n; });
  };
  for (auto& n : old)
    if (!contains(next, n.get())) n->dispatch(Event::Leave, EventInfo{Event::Leave, n.get(), nullptr, pointer_});
  for (auto it = next.rbegin(); it != next.rend(); ++it)
    if (!contains(old, it->get())) (*it)->dispatch(Event::Enter, EventInfo{Event::Enter, it->get(), nullptr, pointer_});
  return revision_ != before;
}

Node* Stage::hovered() const {
  if (hoverChain_.empty()) return nullptr;
  return hoverChain_.front().lock().get();
}

bool Stage::handCursorWanted() const {
  for (auto& w : hoverChain_)
    if (auto n = w.lock(); n && n->handCursor() && n->takesPointer()) return true;
  return false;
}

void Stage::followPointer(Node& node) {
  dragged_ = node.weak_from_this();
  const Point inParent = node.parent() ? node.parent()->globalToLocal(pointer_) : pointer_;
  dragOffset_ = {node.x() - inParent.x, node.y() - inParent.y};
}

void Stage::stopFollowing() { dragged_.reset(); }

Node* Stage::dragged() const { return dragged_.lock().get(); }

void Stage::updateDrag() {
  auto node = dragged_.lock();
  if (!node) return;
  const Point inParent = node->parent() ? node->parent()->globalToLocal(pointer_) : pointer_;
  node->setPosition({inParent.x + dragOffset_.x, inParent.y + dragOffset_.y});
}

// --- keyboard ------------------------------------------------------------------------------------

void Stage::setFocus(TextField* field) {
  Operation op(*this);
  if (focus_.lock().get() == field) return;
  focus_ = field ? field->weak_from_this() : std::weak_ptr<Node>{};
  touch();
  if (field) field->dispatch(Event::FocusIn, EventInfo{Event::FocusIn, field, field, pointer_});
}

TextField* Stage::focus() const {
  auto n = focus_.lock();
  return n && n->onStage() ? n->asText() : nullptr;
}

void Stage::textInput(const std::string& utf8) {
  Operation op(*this);
  if (TextField* f = focus()) f->type(utf8);
}

void Stage::keyDown(Key key) {
  Operation op(*this);
  TextField* f = focus();
  if (key != Key::Tab) {
    if (f) f->key(key);
    return;
  }
  // Tab moves the focus to the next input field in drawing order.
  std::vector<TextField*> fields;
  std::vector<Node*> stack{top_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->visible()) continue;
    if (TextField* t = n->asText(); t && t->isInput() && t->selectable()) fields.push_back(t);
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  if (fields.empty()) return;
  auto it = std::find(fields.begin(), fields.end(), f);
  setFocus(it == fields.end() || it + 1 == fields.end() ? fields.front() : *(it + 1));
}

}  // namespace ebook
