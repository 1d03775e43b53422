#pragma once

#include <cairo.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/Picture.hpp"
#include "desktop/PictureLimits.hpp"
#include "desktop/PictureSize.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// The pictures of the book (PNG, JPEG, SVG), each read once and decoded at the sizes it is drawn at,
// kept by path within the limits above. A missing, broken, oversized or unsafe picture (a FIFO, a
// device, a link out of the book) draws nothing, and one line on `problems`, when given, says why, once.
class ImageCache {
 public:
  explicit ImageCache(std::string bookDir, PictureLimits limits = {}) : dir_(std::move(bookDir)), limits_(limits) {}
  ImageCache(std::string bookDir, PictureLimits limits, std::ostream& problems)
      : dir_(std::move(bookDir)), limits_(limits), problems_(&problems) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The picture's own size, or nothing when it cannot be shown.
  std::optional<PictureSize> sizeOf(const std::string& source);
  // Where the picture is drawn in its node's space: its box, or its own size without one.
  std::optional<Rect> localBox(const ImageSpec& spec);
  // The picture decoded for drawing at `drawn` output pixels (at its own size when not given), or
  // nullptr when it cannot be shown. The surface stays valid until the next call.
  cairo_surface_t* get(const std::string& source, std::optional<PictureSize> drawn = std::nullopt);
  // Why the picture cannot be shown (the end of a sentence about it: "is missing", "is a GIF, not a
  // PNG, JPEG or SVG"), or nothing when it can: it is decoded at its own size to know.
  std::optional<std::string> problemOf(const std::string& source);
  // Ends a frame: the sizes a picture was drawn at before it are dropped when it is decoded anew.
  void endFrame() { ++frame_; }
  // The bytes the pictures kept hold: decoded pixels, and the drawings kept parsed.
  std::size_t decodedBytes() const { return decodedBytes_; }

 private:
  struct Rendition {
    PictureSize size;
    cairo_surface_t* surface = nullptr;
    std::uint64_t frame = 0;
  };
  struct Entry {
    std::optional<PictureSize> size;  // nothing: it cannot be shown
    std::string problem;
    std::unique_ptr<Picture> kept;    // a drawing, parsed once
    std::vector<Rendition> renditions;
    std::uint64_t lastUse = 0;
  };

  Entry& entryFor(const std::string& source);
  std::unique_ptr<Picture> read(const std::string& source, std::string& problem) const;
  cairo_surface_t* render(Entry& entry, const std::string& source, std::optional<PictureSize> drawn);
  void refuse(Entry& entry, const std::string& source, std::string problem);
  void forget(Entry& entry);
  void dropRenditions(Entry& entry, std::uint64_t usedBefore);
  std::size_t bytesOf(const Entry& entry) const;
  void keepWithinBudget(const std::string& keep);

  std::string dir_;
  PictureLimits limits_;
  std::ostream* problems_ = nullptr;
  std::unordered_map<std::string, Entry> images_;
  std::size_t decodedBytes_ = 0;
  std::uint64_t uses_ = 0;
  std::uint64_t frame_ = 1;
};

}  // namespace ebook
