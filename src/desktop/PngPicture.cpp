/*
 * Feeds the held bytes to cairo's PNG reader through a shrinking view, checks the result and
 * passes it on for resampling.
 */
#include "desktop/PngPicture.hpp"

#include <cstring>
#include <string_view>

namespace ebook {
namespace {

cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
  auto* rest = static_cast<std::string_view*>(closure);
  // Cairo asks for exact lengths, so a file cut short fails here instead of being read past its
  // end.
  if (length > rest->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, rest->data(), length);
  rest->remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_surface_t* PngPicture::draw(PictureSize rendition) const {
  std::string_view rest = bytes_;
  cairo_surface_t* full = cairo_image_surface_create_from_png_stream(readFrom, &rest);
  // Renditions and the pixel limit were worked out from size(), so a decoded image that disagrees
  // with it is refused.
  if (cairo_surface_status(full) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(full) != size().width ||
      cairo_image_surface_get_height(full) != size().height) {
    cairo_surface_destroy(full);
    return nullptr;
  }
  return resampled(full, rendition);
}

}  // namespace ebook
