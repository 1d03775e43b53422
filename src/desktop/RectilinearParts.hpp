#pragma once

#include <cairo.h>

#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// The output rectangles a polygon of edges along the axes fills (non-zero winding) through `m`, none
// overlapping; nothing for any other polygon or a matrix that turns.
std::vector<Rect> rectilinearParts(const ShapeSpec& s, const cairo_matrix_t& m);

}  // namespace ebook
