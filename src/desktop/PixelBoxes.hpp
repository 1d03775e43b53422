#pragma once

#include <cairo.h>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// Paints `outer` less `inner` (output pixels, axis-aligned; `inner` may be empty) in `c` times
// `alpha`, as boxes of whole pixels, each with the share of its pixels covered folded into its
// opacity. Cairo shades a box's partly covered edge pixels differently depending on the shape of the
// clip; boxes of whole pixels it does not, so a redraw of a few changed pixels matches a full one.
void paintBoxes(cairo_t* cr, const Color& c, double alpha, const Rect& outer, const Rect& inner);

// The same for a matrix that only scales and moves: `outer` and `inner` in its space. False, with
// nothing painted, for any other matrix.
bool paintBoxes(cairo_t* cr, const cairo_matrix_t& m, const Color& c, double alpha, const Rect& outer, const Rect& inner);

}  // namespace ebook
