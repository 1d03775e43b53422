#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ebook {

// Limits on pictures, so that a small file cannot take the machine's memory.
struct PictureLimits {
  std::size_t maxFileBytes = 32u << 20;
  // 4096 x 4096: four times a full HD screen, 64 MB decoded. A picture that says it is larger is not
  // decoded at all.
  long long maxPixels = 4096LL * 4096;
  // Decoded pictures kept at once; the least recently drawn go first (and are decoded again if needed).
  std::size_t maxDecodedBytes = 256u << 20;
};

// The pictures of the book, decoded once and kept by path within the limits above. A missing, broken,
// oversized or unsafe picture (a FIFO, a device, a link out of the book) draws nothing.
class ImageCache {
 public:
  explicit ImageCache(std::string bookDir, PictureLimits limits = {}) : dir_(std::move(bookDir)), limits_(limits) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // nullptr when the picture cannot be shown. The surface stays valid until the next call.
  cairo_surface_t* get(const std::string& source);
  // The bytes the decoded pictures kept hold.
  std::size_t decodedBytes() const { return decodedBytes_; }

 private:
  struct Entry {
    cairo_surface_t* surface = nullptr;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };

  cairo_surface_t* load(const std::string& source) const;
  void keepWithinBudget(const std::string& keep);

  std::string dir_;
  PictureLimits limits_;
  std::unordered_map<std::string, Entry> images_;
  std::size_t decodedBytes_ = 0;
  std::uint64_t uses_ = 0;
};

}  // namespace ebook
