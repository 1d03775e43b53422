#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "app/tools/check/ScreenTexts.hpp"

namespace ebook {
class CairoRenderer;
}

namespace ebook::check {

// A screen drawn by the e-book's renderer twice, with its texts and without them: the pixels that
// differ are the letters a pupil sees (none for a text hidden under a page), and the second drawing
// gives the colour under each letter. Where the letters of texts overlap, a pixel is the topmost
// text's (a shadow's never).
class ScreenDrawing {
 public:
  ScreenDrawing(Stage& stage, CairoRenderer& renderer, const ScreenTexts& texts);
  ~ScreenDrawing();
  ScreenDrawing(const ScreenDrawing&) = delete;
  ScreenDrawing& operator=(const ScreenDrawing&) = delete;

  struct Letter {
    int x, y;
    std::uint32_t under;  // the pixel drawn there without the texts, 0x00RRGGBB
  };
  // The pixels of the letters of `texts()[index]` that show.
  std::vector<Letter> lettersOf(std::size_t index) const;

 private:
  const ScreenTexts& texts_;
  std::vector<int> owner_;  // per pixel: the index of the topmost text whose letters' box holds it, or -1
  int width_, height_;
  cairo_surface_t* shown_;
  cairo_surface_t* under_;
};

}  // namespace ebook::check
