#pragma once

#include <memory>
#include <vector>

#include "platform/Easing.hpp"

namespace ebook {

class Node;

enum class TweenProperty { ScaleX, ScaleY, Alpha };

// Tweens of node properties over virtual time; one per (node, property), a new one takes over.
class Tweens {
 public:
  void start(Node& node, TweenProperty property, double target, double seconds, EasingFn easing);
  void advance(double ms);
  void forget(const Node* node);
  bool running() const { return !tweens_.empty(); }
  bool running(const Node* node, TweenProperty property) const;

 private:
  struct Tween {
    std::weak_ptr<Node> node;
    const Node* key;
    TweenProperty property;
    double from, to, durationMs, elapsedMs = 0;
    EasingFn easing;
  };
  static double read(const Node& n, TweenProperty p);
  static void write(Node& n, TweenProperty p, double v);
  std::vector<Tween> tweens_;
};

}  // namespace ebook
