#pragma once

#include <cairo.h>

#include <vector>

#include "platform/Geometry.hpp"

namespace ebook {

// Output pixels to draw a graphic in through a temporary surface: all the columns of its box, and the
// rows the current clip leaves of it. Cairo's pixels depend on where a drawing's rows start and end:
// its scan converter shades a row's edges, and its resampling steps along a row, from the first pixel
// the clip lets through. Drawn over whole rows of its box, a graphic gets the same pixels in a redraw
// of a few changed pixels as in a full one.
struct RowWindow {
  int left = 0, top = 0, width = 0, height = 0;
};

// The windows of `box` (output pixels) within an output of `outputWidth` x `outputHeight`, for the
// clip of `cr`.
std::vector<RowWindow> rowWindows(cairo_t* cr, const Rect& box, int outputWidth, int outputHeight);

// The matrix `m` (to output pixels) made to draw into the temporary surface of `w`.
cairo_matrix_t intoWindow(const cairo_matrix_t& m, const RowWindow& w);

}  // namespace ebook
