#pragma once

#include <cairo.h>

#include <vector>

namespace ebook {

// Where a frame's changed pixels are drawn, a band of rows at a time, so that the pixels being drawn
// need not all be held at once. Bands start at multiples of bandRows() from the top and come in order.
class BandTarget {
 public:
  virtual ~BandTarget() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int bandRows() const = 0;
  // The surface to draw rows [top, top + bandRows()) into, in the output's coordinates (its device
  // offset places the band).
  virtual cairo_surface_t* beginBand(int top) = 0;
  // The band's changed rectangles (within its rows) are drawn.
  virtual void endBand(const std::vector<cairo_rectangle_int_t>& drawn) = 0;
};

}  // namespace ebook
