#pragma once

#include <cairo.h>

#include <vector>

#include "platform/RectilinearParts.hpp"

namespace ebook {

// The platform's parts of a polygon along the axes, through a cairo matrix.
inline std::vector<Rect> rectilinearParts(const ShapeSpec& s, const cairo_matrix_t& m) {
  return rectilinearParts(s, Matrix{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

}  // namespace ebook
