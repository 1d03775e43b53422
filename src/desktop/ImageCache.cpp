#include "desktop/ImageCache.hpp"

#include "platform/SoundSystem.hpp"

namespace ebook {

ImageCache::~ImageCache() {
  for (auto& [path, surface] : images_)
    if (surface) cairo_surface_destroy(surface);
}

cairo_surface_t* ImageCache::get(const std::string& source) {
  auto [it, fresh] = images_.try_emplace(source, nullptr);
  if (fresh && isSafeMediaPath(source)) {
    cairo_surface_t* s = cairo_image_surface_create_from_png((dir_ + "/" + source).c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
      it->second = s;
    else
      cairo_surface_destroy(s);
  }
  return it->second;
}

}  // namespace ebook
