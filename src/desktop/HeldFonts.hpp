#pragma once

#include <cairo.h>

#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace ebook {

// The scaled fonts a layout's glyphs were rasterised with, held while they may be needed. Cairo keeps
// every glyph a scaled font rasterised for as long as the font lives, and keeps a font nothing holds
// until a few hundred others have been let go after it; held here, the fonts of sizes no screen
// shows any longer can go with their layouts (see dropUnheldFonts).
class HeldFonts {
 public:
  HeldFonts() = default;
  ~HeldFonts();
  HeldFonts(const HeldFonts&) = delete;
  HeldFonts& operator=(const HeldFonts&) = delete;

  // Holds the fonts `layout` has just been drawn (or its outlines made) with at `cr`'s matrix.
  void hold(cairo_t* cr, PangoLayout* layout);
  // Lets go of them all: their glyphs may go once nothing else holds them.
  void clear();
  bool empty() const { return fonts_.empty(); }

 private:
  std::vector<cairo_scaled_font_t*> fonts_;
};

// Lets cairo finalize the scaled fonts nothing holds, their glyphs with them: cairo's cache of such
// fonts is pushed through with fonts that hold no glyphs.
void dropUnheldFonts();

}  // namespace ebook
