#pragma once

#include "platform/Graphic.hpp"
#include "platform/Node.hpp"

namespace ebook {

// A picture from the book folder, drawn into its box in local space.
class ImageNode : public Node {
 public:
  ImageNode(Stage& stage, ImageSpec spec) : Node(stage, NodeKind::Image), spec_(std::move(spec)) {}
  const ImageSpec& spec() const { return spec_; }
  Rect ownBounds() const override { return spec_.box; }
  bool ownContains(Point p) const override { return spec_.box.contains(p); }

 private:
  ImageSpec spec_;
};

}  // namespace ebook
