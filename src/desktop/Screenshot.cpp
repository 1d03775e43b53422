/*
 * Renders a stage into an in-memory Cairo image saved as PNG, and supplies its text measuring.
 */
#include "desktop/Screenshot.hpp"

#include <cairo.h>

#include "desktop/CairoRenderer.hpp"
#include "desktop/TextPainter.hpp"
#include "platform/Stage.hpp"

namespace ebook {

bool writePng(Stage& stage, const std::string& file, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  CairoRenderer renderer(stage);
  renderer.render(surface);
  // A surface that Cairo failed to create carries its error status into this call.
  const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

void installTextMeasurer(Stage& stage) {
  auto text = std::make_shared<TextPainter>();
  // The lambda shares ownership, so the painter lives while any copy of it does.
  stage.setTextMeasurer([text](const TextSpec& spec) { return text->measure(spec); });
}

}  // namespace ebook
