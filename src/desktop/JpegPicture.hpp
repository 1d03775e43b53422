#pragma once

#include "desktop/RasterPicture.hpp"

namespace ebook {

// A JPEG, decoded by libjpeg-turbo straight at a half, a quarter or an eighth of its size when the
// rendition is that much smaller, which also saves the time and memory of the full picture. CMYK
// photos (as they come from print) are converted; a file cut short is refused rather than shown
// grey at the bottom, and so is one whose decoding would take more memory or scans than a photo needs.
class JpegPicture : public RasterPicture {
 public:
  JpegPicture(std::string bytes, PictureSize size, long long maxPixels) : RasterPicture(std::move(bytes), size, maxPixels) {}
  cairo_surface_t* draw(PictureSize rendition) const override;

 private:
  cairo_surface_t* decode(int halvings) const;
};

}  // namespace ebook
