#pragma once

#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

class Node;

// The texts and shapes a display tree shows, each with the matrix to output pixels it is drawn
// with, walked as the display list walks the tree.
class ShownGraphics {
 public:
  template <typename Spec>
  struct Shown {
    const Spec* spec = nullptr;  // held by its node
    Matrix m;
  };
  std::vector<Shown<TextSpec>> texts;
  std::vector<Shown<ShapeSpec>> shapes;

  static ShownGraphics of(const Node& top, const Matrix& toOutput);
};

}  // namespace ebook
