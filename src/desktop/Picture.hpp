#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>

#include "desktop/PictureLimits.hpp"
#include "desktop/PictureSize.hpp"

namespace ebook {

// One picture file, read and checked but decoded only at the sizes it is drawn at, so that the memory
// it takes follows its size on the screen rather than its size in the file.
class Picture {
 public:
  virtual ~Picture() = default;

  // Its own size: the pixels of a photo, the width and height an SVG gives itself.
  PictureSize size() const { return size_; }
  // The size to decode it at for drawing it at `drawn` output pixels: never more pixels than the
  // limit, and for a photo never more than its own.
  virtual PictureSize renditionFor(PictureSize drawn) const = 0;
  // A new surface of `rendition` pixels (the caller destroys it), or nullptr when the bytes do not
  // decode after all.
  virtual cairo_surface_t* draw(PictureSize rendition) const = 0;
  // Whether to keep it between renditions, and what that holds: a drawing costs its parsing and holds
  // about the size of its text; a photo is cheaper read again than its bytes are to hold.
  enum class Keeping { ReadAgain, Keep };
  virtual Keeping keeping() const = 0;
  virtual std::size_t heldBytes() const = 0;

  // The picture in `bytes`, or nullptr with `problem` saying why it cannot be shown ("is a GIF, not a
  // PNG, JPEG or SVG"), as the end of a sentence about the picture.
  static std::unique_ptr<Picture> read(std::string bytes, const PictureLimits& limits, std::string& problem);

 protected:
  Picture(PictureSize size, long long maxPixels) : size_(size), maxPixels_(maxPixels) {}
  // `wanted`, made smaller with its shape kept when it has more pixels than the limit.
  PictureSize withinLimit(PictureSize wanted) const;

 private:
  PictureSize size_;
  long long maxPixels_;
};

}  // namespace ebook
