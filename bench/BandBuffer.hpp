#pragma once

#include <cairo.h>

#include <vector>

#include "desktop/BandTarget.hpp"
#include "desktop/XWindowBands.hpp"

namespace bench {

// An output drawn as the window draws it on X11, in bands of the window's rows into one small
// buffer; what the X server does with each band is left out.
class BandBuffer final : public ebook::BandTarget {
 public:
  BandBuffer(int width, int height)
      : width_(width), height_(height), band_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, ebook::XWindowBands::kRows)) {}
  ~BandBuffer() override { cairo_surface_destroy(band_); }
  BandBuffer(const BandBuffer&) = delete;
  BandBuffer& operator=(const BandBuffer&) = delete;
  int width() const override { return width_; }
  int height() const override { return height_; }
  int bandRows() const override { return ebook::XWindowBands::kRows; }
  cairo_surface_t* beginBand(int top) override {
    cairo_surface_set_device_offset(band_, 0, -top);
    return band_;
  }
  void endBand(const std::vector<cairo_rectangle_int_t>&) override {}

 private:
  int width_, height_;
  cairo_surface_t* band_;
};

}  // namespace bench
