/*
 * Works out a placement's transform at a frame from its keyframes, and writes a transform to a
 * node. Keyframes must stand in rising frame order, since the search stops at the first segment
 * that ends after the frame.
 */
#include "platform/Timeline.hpp"

#include <vector>

#include "platform/Easing.hpp"
#include "platform/Node.hpp"

namespace ebook {
namespace {

Transform resolve(const Transform& before, const Keyframe& k) {
  Transform t = before;
  if (k.x) t.x = *k.x;
  if (k.y) t.y = *k.y;
  if (k.scaleX) t.scaleX = *k.scaleX;
  if (k.scaleY) t.scaleY = *k.scaleY;
  if (k.rotation) t.rotation = *k.rotation;
  if (k.alpha) t.alpha = *k.alpha;
  return t;
}

double eased(Ease e, double t) {
  switch (e) {
    case Ease::In: return easeInQuad(t);
    case Ease::Out: return easeOutQuad(t);
    case Ease::InOut: return easeInOutQuad(t);
    case Ease::Linear: break;
  }
  return easeLinear(t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

Transform transformAt(const Placement& placement, int frame) {
  const auto& keys = placement.keys;
  if (keys.empty()) return placement.transform;
  std::vector<Transform> resolved;
  resolved.reserve(keys.size());
  Transform carry = placement.transform;
  // Resolved from the first keyframe on, because a value may come from far back: if the first sets
  // x to 10 and the second only alpha, the second still has x 10.
  for (const Keyframe& k : keys) resolved.push_back(carry = resolve(carry, k));
  if (frame <= keys.front().frame) return resolved.front();
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    if (frame >= keys[i + 1].frame) continue;
    // Between keyframes 10 and 20, frame 15 gives 0.5 before the earlier keyframe's easing is
    // applied. The end lies after the frame and the start does not, so the divisor is above zero.
    const double t = eased(keys[i].ease, double(frame - keys[i].frame) / double(keys[i + 1].frame - keys[i].frame));
    const Transform& a = resolved[i];
    const Transform& b = resolved[i + 1];
    return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.scaleX, b.scaleX, t), mix(a.scaleY, b.scaleY, t),
            mix(a.rotation, b.rotation, t), mix(a.alpha, b.alpha, t)};
  }
  return resolved.back();
}

void applyTransform(Node& node, const Transform& t) {
  node.setPosition({t.x, t.y});
  node.setScaleX(t.scaleX);
  node.setScaleY(t.scaleY);
  node.setRotation(t.rotation);
  node.setAlpha(t.alpha);
}

}  // namespace ebook
