#pragma once

#include <cairo.h>

#include <string>
#include <unordered_map>

namespace ebook {

// PNG pictures of the book, decoded once and kept by path. A missing or broken picture is remembered
// as missing and draws nothing.
class ImageCache {
 public:
  explicit ImageCache(std::string bookDir) : dir_(std::move(bookDir)) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // nullptr when the picture cannot be shown.
  cairo_surface_t* get(const std::string& source);

 private:
  std::string dir_;
  std::unordered_map<std::string, cairo_surface_t*> images_;
};

}  // namespace ebook
