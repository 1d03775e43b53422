#include "platform/Clip.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/ImageNode.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/Timeline.hpp"

namespace ebook {

namespace {


}  // namespace

Clip::Clip(Stage& stage, const ClipClass& cls)
    : Node(stage, NodeKind::Clip), cls_(&cls), palette_(stage.palettes().inside(nullptr, cls)), playing_(cls.autoplay) {}

std::shared_ptr<Clip> Clip::create(Stage& stage, const std::string& className) {
  auto clip = stage.instantiate(className);
  if (clip) clip->enter(1);
  return clip;
}

// A clip is built before it is placed, so its subtree takes the enclosing colours once it arrives.
void Clip::takePalette(const Palette& outer) {
  const Palette* inside = stage_.palettes().inside(&outer, *cls_);
  if (inside == palette_) return;
  palette_ = inside;
  for (const auto& child : children()) child->takePalette(*palette_);
}

void Clip::showFrame(int frame) {
  playing_ = false;
  frame = std::clamp(frame, 1, totalFrames());
  if (frame != frame_) enter(frame);
}

bool Clip::showFrame(const std::string& label) {
  auto frame = cls_->frameOfLabel(label);
  if (!frame) return false;
  showFrame(*frame);
  return true;
}

void Clip::playFrom(int frame) {
  playing_ = true;
  frame = std::clamp(frame, 1, totalFrames());
  if (frame != frame_) enter(frame);
}

void Clip::play() { playing_ = true; }

void Clip::advanceFrame() {
  if (!playing_) return;
  const int next = frame_ >= totalFrames() ? 1 : frame_ + 1;
  if (next != frame_) enter(next);
}

bool Clip::isTimelineChild(const Node* node) const {
  return std::any_of(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.node.lock().get() == node; });
}

const Placement* Clip::placementOf(const Node* node) const {
  for (const Placed& p : placed_)
    if (p.node.lock().get() == node) return p.placement;
  return nullptr;
}

// The clips one entry built, children before their parents, waiting for their frame-1 scripts.
struct Clip::Entry {
  std::vector<std::weak_ptr<Clip>> fresh;
  int depth = 0;  // of the clip being built below the one entering
};

// Entering a frame, synchronously and in this order: discard the children whose span excludes it;
// build the new ones, each with its whole subtree on its own frame 1 and no script yet (so every new
// node exists before any script looks for a sibling); apply keyframes; run the new clips' frame-1
// scripts, children before parents; run this clip's own script. Children first means a sound that a
// new component starts in its set-up is cut when the page's own narration starts after it.
// A clip made by code enters its frame 1 the same way. A new child enters its frame 1 within its
// parent's entry (`outer`): it only builds, and the outermost entry runs every script once the whole
// subtree exists. A script may remove a clip built with it; that clip's script is then skipped.
void Clip::enter(int frame, Entry* outer) {
  Stage::Operation op(stage_);
  Entry own;
  Entry& entry = outer ? *outer : own;
  frame_ = frame;
  changed();
  removeChildrenOutside(frame);
  buildChildrenOn(frame, entry);
  applyKeyframes(frame);
  if (outer) {
    outer->fresh.push_back(std::static_pointer_cast<Clip>(shared_from_this()));
    return;
  }
  for (const auto& weak : own.fresh)
    if (auto clip = weak.lock(); clip && clip->parent()) clip->enteredFrame(1);
  enteredFrame(frame);
}

void Clip::removeChildrenOutside(int frame) {
  std::vector<std::shared_ptr<Node>> leaving;
  std::erase_if(placed_, [&](const Placed& p) {
    if (p.placement->spans(frame)) return false;
    if (auto n = p.node.lock()) leaving.push_back(std::move(n));
    return true;
  });
  for (auto& n : leaving)
    if (n->parent() == this) removeChild(n.get());
}

// Timeline children keep their authored order among themselves; children added by code stay above.
// Placements come in depth order, so each new child goes right after the timeline child before it.
void Clip::buildChildrenOn(int frame, Entry& entry) {
  std::unordered_map<const Placement*, Node*> placed;
  for (const Placed& p : placed_) {
    auto n = p.node.lock();
    placed[p.placement] = n && n->parent() == this ? n.get() : nullptr;
  }
  std::size_t cursor = 0;
  for (const Layer& layer : cls_->layers) {
    for (const Placement& placement : layer.items) {
      if (auto it = placed.find(&placement); it != placed.end()) {
        // Already there (or removed by code, which the timeline leaves alone until the span ends).
        if (it->second) cursor = indexOf(it->second) + 1;
        continue;
      }
      if (!placement.spans(frame)) continue;
      auto node = buildChild(placement, entry);
      if (!node) continue;
      insertChild(node, cursor++);
      placed_.push_back({&placement, node});
    }
  }
}

std::shared_ptr<Node> Clip::buildChild(const Placement& placement, Entry& entry) {
  std::shared_ptr<Node> node;
  if (auto* ref = std::get_if<ClipRef>(&placement.content)) {
    if (entry.depth >= kMaxBuildDepth) return nullptr;
    if (auto clip = stage_.instantiate(ref->className)) {
      ++entry.depth;
      clip->enter(1, &entry);
      --entry.depth;
      node = std::move(clip);
    }
  } else if (auto* shape = std::get_if<ShapeSpec>(&placement.content)) {
    node = std::make_shared<ShapeNode>(stage_, *shape);
  } else if (auto* text = std::get_if<TextSpec>(&placement.content)) {
    node = std::make_shared<TextField>(stage_, *text);
  } else if (auto* image = std::get_if<ImageSpec>(&placement.content)) {
    node = std::make_shared<ImageNode>(stage_, *image);
  }
  if (!node) return nullptr;
  node->setName(placement.name);
  applyTransform(*node, placement.keys.empty() ? placement.transform : transformAt(placement, frame_));
  node->setVisible(placement.visible);
  node->setTakesPointer(placement.mouse);
  return node;
}

void Clip::applyKeyframes(int frame) {
  for (const Placed& p : placed_) {
    if (p.placement->keys.empty()) continue;
    if (auto n = p.node.lock()) applyTransform(*n, transformAt(*p.placement, frame));
  }
}

}  // namespace ebook
