#include "platform/Stage.hpp"

#include "platform/Clip.hpp"
#include "platform/TextEstimate.hpp"

namespace ebook {

Stage::Stage(const Book& book, const ClipRegistry& registry, SoundSystem& sound)
    : book_(book), registry_(registry), sound_(sound), clock_(*this, book.info.fps), pointer_(*this), focus_(*this), palettes_(book.info.theme) {
  top_ = std::make_shared<Node>(*this, NodeKind::Container);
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

std::shared_ptr<Clip> Stage::create(const std::string& className) { return Clip::create(*this, className); }

std::shared_ptr<Clip> Stage::instantiate(const std::string& className) {
  if (classWatcher_) classWatcher_(className);
  std::shared_ptr<const ClipClass> cls = book_.library.hold(className);
  if (!cls || nodeCount_ >= kMaxNodes) return nullptr;
  std::shared_ptr<Clip> clip = registry_.create(*this, *cls);
  if (!clip) clip = std::make_shared<Clip>(*this, *cls);
  clip->holdClass(std::move(cls));
  return clip;
}

Rect Stage::measure(const TextSpec& spec) const { return measurer_ ? measurer_(spec) : estimateTextBox(spec); }

// --- operations and lifetime ---------------------------------------------------------------------

// A node removed outside any operation (by a tool or a test between calls) goes at once: the empty
// operation's end destroys it.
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
  // Still inside the operation while hover handlers run, so their removals are deferred too. A
  // handler that changes the tree under the pointer calls for another look; a few settle any real
  // page, and the bound keeps two nodes that hide each other on hover from alternating for ever.
  for (int pass = 0; pass < 4 && pointer_.updateHover(); ++pass) {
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
  tweens().forget(node);
  timers().forget(node);
  if (top_ && node != top_.get()) {
    // Stage listeners (release anywhere) whose owner is going away.
    top_->removeListenersOwnedBy(node);
  }
}

}  // namespace ebook
