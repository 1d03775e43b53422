#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Node.hpp"

namespace ebook {

class Node;
class Stage;
class TextPainter;
class ImageCache;
struct ShapeSpec;

// One visible node as it will be drawn, in drawing order (a node before its children).
struct DisplayItem {
  const Node* node = nullptr;  // only for the frame being built: a frame shown may outlive its nodes
  NodeKind kind = NodeKind::Container;
  Matrix m;              // the node's local space to output pixels
  std::size_t end = 0;   // one past the last item of its subtree
  double alpha = 1;
  double brightness = 0;
  bool group = false;    // drawn apart and composited: opacity over overlapping content, or brightness
  bool focused = false;  // an input field with the keyboard focus shows its caret
  Rect box;              // output pixels its own graphic may touch; empty when it draws nothing itself
  Rect subtreeBox;       // the same for the whole subtree
  // Its covers (DisplayList::covers): boxes of output pixels its own graphic paints opaque whatever lies
  // beneath; mostly none.
  std::uint32_t coverBegin = 0, coverEnd = 0;
  std::uint64_t look = 0;  // what decides its own pixels: content, matrix, and the groups and opacity above
};

// The display tree flattened for one frame. Comparing two frames' lists tells which output pixels
// changed, so that only those are drawn again.
class DisplayList {
 public:
  void build(Stage& stage, const Matrix& toOutput, TextPainter& text, ImageCache& images);
  const std::vector<DisplayItem>& items() const { return items_; }
  // The whole output pixels `item` paints opaque whatever lies beneath, none overlapping.
  std::span<const Rect> covers(const DisplayItem& item) const {
    return {covers_.data() + item.coverBegin, covers_.data() + item.coverEnd};
  }
  // Adds to `damage` the pixels that look different in `after`; false when the drawing order of
  // nodes changed, and everything must be drawn.
  static bool diff(const DisplayList& before, const DisplayList& after, cairo_region_t* damage);
  // The last item that by itself paints every pixel of `area` opaque: what comes before it is hidden there.
  std::optional<std::size_t> lastCovering(const cairo_rectangle_int_t& area) const;

 private:
  int add(const Node& n, const Matrix& parent, Stage& stage, TextPainter& text, ImageCache& images);
  void settle(std::size_t i, std::uint64_t context, double alphaAbove, bool grouped);

  void addCovers(DisplayItem& item, const ShapeSpec& spec);

  std::vector<DisplayItem> items_;
  std::vector<Rect> covers_;
};

}  // namespace ebook
