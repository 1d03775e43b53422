#pragma once

#include <cairo.h>
#include <pixman.h>

#include <array>

#include "platform/Graphic.hpp"

namespace ebook {

// The output's pixels for painting boxes and masks with pixman straight, without cairo's set-up of a
// path, a pattern and the clip for every call, which costs more than the pixels of most of the small
// boxes and masks a frame is made of. It lives for one frame, attached to the context the frame is
// drawn with, and gives the same pixels as cairo would: colours are converted as cairo converts them
// and the same pixman operations composite them, clipped to the pixels being redrawn.
class PixelCanvas {
 public:
  // Over the pixels of `target` (an ARGB32 or RGB24 image surface, its whole-pixel device offset
  // placing it within the output) that `cr` draws into, clipped to `clip` within `stage` (output
  // pixels); found on `cr` until destroyed.
  PixelCanvas(cairo_t* cr, cairo_surface_t* target, const cairo_region_t* clip, const cairo_rectangle_int_t& stage);
  ~PixelCanvas();
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  // The canvas `cr` draws into, or nullptr: none attached, or a group pushed (drawing into another
  // surface), or a clip of its own added (`clipExtents` differ).
  static PixelCanvas* of(cairo_t* cr);
  // Target pixels that what is drawn later paints opaque, which fills and masks leave alone until the
  // next call; nullptr: none.
  void hide(const pixman_region32_t* hidden) { hidden_ = hidden; }
  // `c` with its opacity times `alpha`, over the box of output pixels.
  void fill(const Color& c, double alpha, int x, int y, int width, int height);
  // `c` with its opacity times `alpha`, through the coverage of `mask` (an A8 image surface) placed at
  // output pixel (x, y).
  void mask(const Color& c, double alpha, cairo_surface_t* mask, int x, int y);

 private:
  // The image to paint `box` into: clipped when it crosses the clip's edges, nullptr when outside.
  pixman_image_t* within(const pixman_box32_t& box) const;
  // Whether `box` (target pixels) is hidden in part, and then its pixels to paint into `visible`.
  bool partlyHidden(const pixman_box32_t& box, pixman_region32_t& visible) const;

  cairo_t* cr_;
  cairo_surface_t* target_;
  pixman_image_t* clipped_ = nullptr;  // the target's pixels, clipped
  pixman_image_t* whole_ = nullptr;    // the same pixels, for boxes inside the clip
  pixman_region32_t clip_;  // in the target's pixels
  const pixman_region32_t* hidden_ = nullptr;
  int dx_ = 0, dy_ = 0;     // the target's pixels from output pixels
  std::array<double, 4> clipExtents_{};  // cairo's extents of the frame's clip, in output pixels
};

}  // namespace ebook
