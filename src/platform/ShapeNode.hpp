/*
 * Makes one ShapeSpec a node of the stage: bounds and hit tests are answered from the spec, and
 * takePalette() is the one method here that may alter it.
 */
#pragma once

#include "platform/Graphic.hpp"
#include "platform/Node.hpp"

namespace ebook {

class ShapeNode : public Node {
 public:
  ShapeNode(Stage& stage, ShapeSpec spec) : Node(stage, NodeKind::Shape), spec_(std::move(spec)) {}
  const ShapeSpec& spec() const { return spec_; }
  Rect ownBounds() const override { return spec_.bounds(); }
  bool ownContains(Point p) const override { return spec_.contains(p); }
  void takePalette(const Palette& outer) override;

 private:
  ShapeSpec spec_;
};

}  // namespace ebook
