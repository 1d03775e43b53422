#pragma once

#include "desktop/RasterPicture.hpp"

namespace ebook {

// A PNG, decoded by cairo and then resampled to the rendition.
class PngPicture : public RasterPicture {
 public:
  PngPicture(std::string bytes, PictureSize size, long long maxPixels) : RasterPicture(std::move(bytes), size, maxPixels) {}
  cairo_surface_t* draw(PictureSize rendition) const override;
};

}  // namespace ebook
