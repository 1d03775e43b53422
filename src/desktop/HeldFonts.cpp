#include "desktop/HeldFonts.hpp"

#include <pango/pangocairo.h>

#include <algorithm>

namespace ebook {

namespace {
// Cairo's count of scaled fonts kept after nothing holds them (its holdovers), and the one it holds
// itself, the last made: pushing this many new ones through lets every older one go.
constexpr int kCairoKeptFonts = 256 + 1;
}  // namespace

HeldFonts::~HeldFonts() { clear(); }

void HeldFonts::clear() {
  for (cairo_scaled_font_t* font : fonts_) cairo_scaled_font_destroy(font);
  fonts_.clear();
}

// Pango's renderer sets each run's font on the context and cairo makes the scaled font for the
// context's matrix: set here the same way, it is the font the glyphs were rasterised with.
void HeldFonts::hold(cairo_t* cr, PangoLayout* layout) {
  std::vector<PangoFont*> seen;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    PangoFont* font = run ? run->item->analysis.font : nullptr;
    if (!font || std::find(seen.begin(), seen.end(), font) != seen.end()) continue;
    seen.push_back(font);
    cairo_scaled_font_t* own = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!own) continue;
    cairo_save(cr);
    cairo_set_scaled_font(cr, own);
    cairo_scaled_font_t* drawn = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_status(drawn) == CAIRO_STATUS_SUCCESS &&
        std::find(fonts_.begin(), fonts_.end(), drawn) == fonts_.end())
      fonts_.push_back(cairo_scaled_font_reference(drawn));
    cairo_restore(cr);
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
}

void dropUnheldFonts() {
  cairo_font_face_t* empty = cairo_user_font_face_create();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  for (int i = 1; i <= kCairoKeptFonts; ++i) {
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, i, i);
    cairo_scaled_font_destroy(cairo_scaled_font_create(empty, &size, &identity, options));
  }
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(empty);
}

}  // namespace ebook
