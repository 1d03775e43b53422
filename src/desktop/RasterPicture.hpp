#pragma once

#include <string>

#include "desktop/Picture.hpp"

namespace ebook {

// A picture made of pixels (PNG, JPEG), read from its file's bytes for each rendition, which is its own
// size halved as platform/PhotoHalving.hpp says.
class RasterPicture : public Picture {
 public:
  PictureSize renditionFor(PictureSize drawn) const override;
  Keeping keeping() const override { return Keeping::ReadAgain; }
  std::size_t heldBytes() const override { return bytes_.size(); }

 protected:
  RasterPicture(std::string bytes, PictureSize size, long long maxPixels)
      : Picture(size, maxPixels), bytes_(std::move(bytes)) {}
  // How many times the picture's size can be halved and still cover `drawn`.
  int halvingsFor(PictureSize drawn) const;
  // `full` resampled to `rendition` (destroying `full`), or `full` itself when it has that size.
  static cairo_surface_t* resampled(cairo_surface_t* full, PictureSize rendition);

  std::string bytes_;
};

}  // namespace ebook
