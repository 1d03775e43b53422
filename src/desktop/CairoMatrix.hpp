#pragma once

#include <cairo.h>

#include "platform/Geometry.hpp"

namespace ebook {

// The platform's matrix and cairo's hold the same six numbers under other names.
inline cairo_matrix_t cairoMatrix(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
inline Matrix matrixOf(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

}  // namespace ebook
