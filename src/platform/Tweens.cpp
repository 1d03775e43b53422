/*
 * Moves a node's scale or alpha from its present value to a target as advance adds elapsed time. A
 * tween holds its node weakly, so it does not keep the node alive; the raw pointer beside it is
 * just compared, to find tweens by node.
 */
#include "platform/Tweens.hpp"

#include <algorithm>

#include "platform/Node.hpp"

namespace ebook {

double Tweens::read(const Node& n, TweenProperty p) {
  switch (p) {
    case TweenProperty::ScaleX: return n.scaleX();
    case TweenProperty::ScaleY: return n.scaleY();
    case TweenProperty::Alpha: return n.alpha();
  }
  return 0;
}

void Tweens::write(Node& n, TweenProperty p, double v) {
  switch (p) {
    case TweenProperty::ScaleX: n.setScaleX(v); break;
    case TweenProperty::ScaleY: n.setScaleY(v); break;
    case TweenProperty::Alpha: n.setAlpha(v); break;
  }
}

void Tweens::start(Node& node, TweenProperty property, double target, double seconds, EasingFn easing) {
  // A new tween takes over from the running one, starting from wherever that one has got to.
  std::erase_if(tweens_, [&](const Tween& t) { return t.key == &node && t.property == property; });
  tweens_.push_back({node.weak_from_this(), &node, property, read(node, property), target,
                     std::max(0.0, seconds * 1000), 0, easing ? easing : easeLinear});
  // With no duration the target is written at once; other tweens just gain 0 ms.
  if (seconds <= 0) advance(0);
}

void Tweens::advance(double ms) {
  if (tweens_.empty()) return;
  // Moved out first, so that the loop stays valid if a call made from it changes the list.
  // Unfinished tweens are put back one by one.
  auto running = std::move(tweens_);
  tweens_.clear();
  for (Tween& t : running) {
    auto node = t.node.lock();
    if (!node) continue;
    t.elapsedMs += ms;
    // Time arrives in slices whose sum can fall a hair short of the duration.
    const double progress = t.durationMs <= 0 || t.elapsedMs >= t.durationMs - 1e-6 ? 1 : t.elapsedMs / t.durationMs;
    // The last step writes the target itself, whatever the easing returns at 1. Before that, a
    // linear tween from 1 to 0 over 500 ms stands at 0.5 after 250 ms.
    write(*node, t.property, progress >= 1 ? t.to : t.from + (t.to - t.from) * t.easing(progress));
    if (progress < 1) tweens_.push_back(std::move(t));
  }
}

void Tweens::forget(const Node* node) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.key == node; });
}

bool Tweens::running(const Node* node, TweenProperty property) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.key == node && t.property == property; });
}

}  // namespace ebook
