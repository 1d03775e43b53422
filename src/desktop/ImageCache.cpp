#include "desktop/ImageCache.hpp"

#include <cstring>
#include <string_view>

#include "platform/SafeFile.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook {
namespace {

// A picture file larger than this is refused unread.
constexpr std::size_t kMaxPictureFileBytes = 32u << 20;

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

}  // namespace

ImageCache::~ImageCache() {
  for (auto& [path, surface] : images_)
    if (surface) cairo_surface_destroy(surface);
}

cairo_surface_t* ImageCache::get(const std::string& source) {
  auto [it, fresh] = images_.try_emplace(source, nullptr);
  if (fresh && isSafeMediaPath(source)) {
    // Read through the book's safe reader: a FIFO, a device or a link out of the book draws nothing.
    if (const auto bytes = readBookFile(dir_, source, kMaxPictureFileBytes).text) it->second = decodePng(*bytes);
  }
  return it->second;
}

}  // namespace ebook
