#pragma once

#include <cmath>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// The output rectangles a polygon of edges along the axes fills (non-zero winding) through `m`, none
// overlapping; nothing for any other polygon or a matrix that turns.
std::vector<Rect> rectilinearParts(const ShapeSpec& s, const Matrix& m);

// What an opaque shape fills through `m` whatever lies beneath, as rectangles that do not overlap: a
// plain rectangle, a polygon along the axes, and of a rounded rectangle the cross its corners leave (the
// pixels of a corner's arc are shaded, not filled). Nothing for any other shape or a matrix that turns.
std::vector<Rect> opaqueParts(const ShapeSpec& s, const Matrix& m);

// The whole pixels inside `r`: only those are painted over completely.
inline Rect wholePixelsIn(const Rect& r) { return {std::ceil(r.left), std::ceil(r.top), std::floor(r.right), std::floor(r.bottom)}; }

}  // namespace ebook
