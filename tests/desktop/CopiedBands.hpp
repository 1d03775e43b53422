#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "desktop/BandTarget.hpp"

namespace ebook {

// Bands drawn into a small buffer, then only their changed rectangles copied into the surface, as the
// window's X server is sent them; the buffer is filled with a colour no frame shows before each band,
// so a pixel drawn nowhere but sent shows.
class CopiedBands final : public BandTarget {
 public:
  CopiedBands(cairo_surface_t* into, int rows)
      : into_(into), rows_(rows), band_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(into), rows)) {}
  ~CopiedBands() override { cairo_surface_destroy(band_); }
  CopiedBands(const CopiedBands&) = delete;
  CopiedBands& operator=(const CopiedBands&) = delete;
  int width() const override { return cairo_image_surface_get_width(into_); }
  int height() const override { return cairo_image_surface_get_height(into_); }
  int bandRows() const override { return rows_; }
  cairo_surface_t* beginBand(int top) override {
    top_ = top;
    cairo_surface_set_device_offset(band_, 0, 0);
    cairo_t* cr = cairo_create(band_);
    cairo_set_source_rgb(cr, 0.01, 0.99, 0.02);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_set_device_offset(band_, 0, -top);
    return band_;
  }
  void endBand(const std::vector<cairo_rectangle_int_t>& drawn) override {
    cairo_surface_set_device_offset(band_, 0, 0);
    cairo_t* cr = cairo_create(into_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, band_, 0, top_);
    for (const auto& r : drawn) {
      EXPECT_TRUE(r.y >= top_ && r.y + r.height <= top_ + rows_) << "a rectangle outside its band";
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
  }

 private:
  cairo_surface_t* into_;
  int rows_;
  cairo_surface_t* band_;
  int top_ = 0;
};

}  // namespace ebook
