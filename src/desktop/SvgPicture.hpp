#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "desktop/Picture.hpp"

typedef struct _RsvgHandle RsvgHandle;

namespace ebook {

// A vector drawing, parsed once by librsvg and drawn as vectors at exactly the size it is shown, so it
// stays sharp at any screen size. It is read from its bytes with no base file, so it can reach no
// file (nothing outside the book, not even a picture beside it): only what it embeds, within limits.
class SvgPicture : public Picture {
 public:
  ~SvgPicture() override;
  SvgPicture(const SvgPicture&) = delete;
  SvgPicture& operator=(const SvgPicture&) = delete;

  // The drawing, or nullptr with `problem` saying why not.
  static std::unique_ptr<SvgPicture> read(std::string_view bytes, const PictureLimits& limits, std::string& problem);

  PictureSize renditionFor(PictureSize drawn) const override { return withinLimit(drawn); }
  cairo_surface_t* draw(PictureSize rendition) const override;
  Keeping keeping() const override { return Keeping::Keep; }
  std::size_t heldBytes() const override { return heldBytes_; }

 private:
  SvgPicture(RsvgHandle* handle, PictureSize size, long long maxPixels, std::size_t heldBytes)
      : Picture(size, maxPixels), handle_(handle), heldBytes_(heldBytes) {}

  RsvgHandle* handle_;
  std::size_t heldBytes_;
};

}  // namespace ebook
