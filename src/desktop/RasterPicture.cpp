/*
 * Chooses a photo's rendition by halving its own size, and scales a decoded surface to a rendition
 * when the two differ.
 */
#include "desktop/RasterPicture.hpp"

#include "platform/PhotoHalving.hpp"

namespace ebook {

PictureSize RasterPicture::renditionFor(PictureSize drawn) const {
  const int times = halvingsFor(drawn);
  // The halved size can still exceed the pixel limit, which then shrinks it further.
  return withinLimit({halvedSide(size().width, times), halvedSide(size().height, times)});
}

int RasterPicture::halvingsFor(PictureSize drawn) const {
  return photoHalvings(size().width, size().height, drawn.width, drawn.height);
}

// Takes over `full` on every path: it is returned as it is or destroyed, and nullptr means the new
// surface failed.
cairo_surface_t* RasterPicture::resampled(cairo_surface_t* full, PictureSize rendition) {
  const int w = cairo_image_surface_get_width(full), h = cairo_image_surface_get_height(full);
  if (w == rendition.width && h == rendition.height) return full;
  cairo_surface_t* out = cairo_image_surface_create(cairo_image_surface_get_format(full), int(rendition.width), int(rendition.height));
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, double(rendition.width) / w, double(rendition.height) / h);
  cairo_set_source_surface(cr, full, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Without padding, the filter would mix transparent pixels from beyond the picture into its
  // borders.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(full);
  if (cairo_surface_status(out) == CAIRO_STATUS_SUCCESS) return out;
  cairo_surface_destroy(out);
  return nullptr;
}

}  // namespace ebook
