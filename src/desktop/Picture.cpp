/*
 * Turns a file's bytes into a picture of the format they show, or into a null pointer with a
 * phrase saying what is wrong. PNG and JPEG are held to the pixel limit by their declared size
 * before a picture object is made; an SVG has to be read first to learn its size.
 */
#include "desktop/Picture.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/JpegPicture.hpp"
#include "desktop/PngPicture.hpp"
#include "desktop/SvgPicture.hpp"

namespace ebook {
namespace {

std::string tooLarge(PictureSize size, long long maxPixels) {
  return "says it is " + std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels, more than the " +
         std::to_string(maxPixels) + " a picture may have";
}

// What a file that is no picture the e-book draws looks like, for the message.
std::string unknownFormat(std::string_view b) {
  if (b.empty()) return "is empty";
  if (b.substr(0, 4) == "GIF8") return "is a GIF, not a PNG, JPEG or SVG";
  if (b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return "is a WebP, not a PNG, JPEG or SVG";
  if (b.substr(0, 2) == "BM") return "is a BMP, not a PNG, JPEG or SVG";
  if (b.substr(0, 2) == "\x1f\x8b") return "is compressed (an SVGZ?): save it as a plain SVG";
  return "is not a PNG, JPEG or SVG";
}

}  // namespace

// Sides below 1 are raised to 1 first, which also keeps the division below from meeting zero.
PictureSize Picture::withinLimit(PictureSize wanted) const {
  wanted.width = std::max(1LL, wanted.width);
  wanted.height = std::max(1LL, wanted.height);
  if (wanted.pixels() <= maxPixels_) return wanted;
  // Both sides shrink by the same factor, hence the root: 4000 x 1000 under a limit of 1000000
  // gives 0.5, so 2000 x 500. Rounding down keeps the product from creeping over the limit.
  const double shrink = std::sqrt(double(maxPixels_) / double(wanted.pixels()));
  return {std::max(1LL, (long long)std::floor(double(wanted.width) * shrink)),
          std::max(1LL, (long long)std::floor(double(wanted.height) * shrink))};
}

std::unique_ptr<Picture> Picture::read(std::string bytes, const PictureLimits& limits, std::string& problem) {
  const PictureFormat format = pictureFormatOf(bytes);
  if (format == PictureFormat::Svg) {
    auto svg = SvgPicture::read(bytes, limits, problem);
    // A null result from the SVG reader skips this check and is returned as it is.
    if (svg && svg->size().pixels() > limits.maxPixels) {
      problem = tooLarge(svg->size(), limits.maxPixels);
      return nullptr;
    }
    return svg;
  }
  if (format == PictureFormat::Unknown) {
    problem = unknownFormat(bytes);
    return nullptr;
  }
  const auto size = declaredPictureSize(bytes);
  // A size that is missing or not positive is refused here, so the pixel count below is a product
  // of positive sides.
  if (!size || size->width <= 0 || size->height <= 0) {
    problem = format == PictureFormat::Png ? "is a PNG with a broken header" : "is a JPEG with no frame header";
    return nullptr;
  }
  if (size->pixels() > limits.maxPixels) {
    problem = tooLarge(*size, limits.maxPixels);
    return nullptr;
  }
  // The bytes are given away only now, after the checks that read them. Unknown and SVG have
  // already returned, so what is not PNG here is JPEG.
  if (format == PictureFormat::Png) return std::make_unique<PngPicture>(std::move(bytes), *size, limits.maxPixels);
  return std::make_unique<JpegPicture>(std::move(bytes), *size, limits.maxPixels);
}

}  // namespace ebook
