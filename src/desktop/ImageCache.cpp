#include "desktop/ImageCache.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "desktop/PictureSize.hpp"
#include "platform/SafeFile.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook {
namespace {

struct PngStream {
  std::string_view bytes;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* s = static_cast<PngStream*>(closure);
  if (length > s->bytes.size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, s->bytes.data(), length);
  s->bytes.remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(std::string_view bytes) {
  PngStream stream{bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &stream);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_destroy(s);
  return nullptr;
}

std::size_t bytesOf(cairo_surface_t* s) {
  return std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(cairo_image_surface_get_height(s));
}

}  // namespace

ImageCache::~ImageCache() {
  for (auto& [path, entry] : images_)
    if (entry.surface) cairo_surface_destroy(entry.surface);
}

cairo_surface_t* ImageCache::get(const std::string& source) {
  auto [it, fresh] = images_.try_emplace(source);
  it->second.lastUse = ++uses_;
  if (fresh && (it->second.surface = load(source))) {
    it->second.bytes = bytesOf(it->second.surface);
    decodedBytes_ += it->second.bytes;
    keepWithinBudget(source);
  }
  return it->second.surface;
}

// Every format goes through here, so the limits hold whatever decodes the bytes.
cairo_surface_t* ImageCache::load(const std::string& source) const {
  if (!isSafeMediaPath(source)) return nullptr;
  // A FIFO, a device or a link out of the book is refused unread, never waited on.
  const auto bytes = readBookFile(dir_, source, limits_.maxFileBytes).text;
  if (!bytes) return nullptr;
  if (const auto declared = declaredPictureSize(*bytes); declared && declared->pixels() > limits_.maxPixels) return nullptr;
  cairo_surface_t* s = decodePng(*bytes);
  const long long pixels = s ? (long long)cairo_image_surface_get_width(s) * cairo_image_surface_get_height(s) : 0;
  if (s && (pixels > limits_.maxPixels || bytesOf(s) > limits_.maxDecodedBytes)) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

void ImageCache::keepWithinBudget(const std::string& keep) {
  if (decodedBytes_ <= limits_.maxDecodedBytes) return;
  std::vector<decltype(images_)::iterator> decoded;
  for (auto it = images_.begin(); it != images_.end(); ++it)
    if (it->second.surface && it->first != keep) decoded.push_back(it);
  std::sort(decoded.begin(), decoded.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
  for (auto it : decoded) {
    if (decodedBytes_ <= limits_.maxDecodedBytes) return;
    decodedBytes_ -= it->second.bytes;
    cairo_surface_destroy(it->second.surface);
    images_.erase(it);  // asked for again, it is decoded again
  }
}

}  // namespace ebook
