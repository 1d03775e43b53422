/*
 * Finds the visible letters of each text by comparing two drawings of the stage. The constructor
 * draws it with its texts, records which text owns each pixel, then hides the texts, draws again
 * and shows them; lettersOf reads the two surfaces and the owner table afterwards. The ScreenTexts
 * passed in must outlive this object, which keeps a reference to it.
 */
#include "app/tools/check/ScreenDrawing.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/CairoRenderer.hpp"

namespace ebook::check {
namespace {

// The stage drawn into a fresh surface of its own size, everything redrawn.
cairo_surface_t* drawn(Stage& stage, CairoRenderer& renderer) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(stage.info().width), int(stage.info().height));
  renderer.invalidate();
  renderer.render(s);
  cairo_surface_flush(s);
  return s;
}

std::uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
  // The stride counts bytes, so the row is found before the data is read as 32-bit pixels; the
  // mask drops the top byte, which RGB24 leaves unused.
  const auto* row = cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
}

struct PixelSpan {
  int x0, x1, y0, y1;
};

// Letters are smoothed a pixel or so beyond their ink.
constexpr double kInkFringe = 2;

// The ends are exclusive and clipped to the surface: ink from 10.4 to 20.2 gives columns 8 up to
// but not including 23. A text off the surface can give an empty span.
PixelSpan spanOf(Rect r, int w, int h) {
  r = {r.left - kInkFringe, r.top - kInkFringe, r.right + kInkFringe, r.bottom + kInkFringe};
  return {std::max(0, int(std::floor(r.left))), std::min(w, int(std::ceil(r.right))), std::max(0, int(std::floor(r.top))),
          std::min(h, int(std::ceil(r.bottom)))};
}

}  // namespace

ScreenDrawing::ScreenDrawing(Stage& stage, CairoRenderer& renderer, const ScreenTexts& texts)
    : texts_(texts), width_(int(stage.info().width)), height_(int(stage.info().height)), shown_(drawn(stage, renderer)) {
  owner_.assign(std::size_t(width_) * std::size_t(height_), -1);
  for (std::size_t i = 0; i < texts.texts().size(); ++i) {
    if (texts.texts()[i].decoration) continue;
    const PixelSpan p = spanOf(texts.texts()[i].ink, width_, height_);
    // Texts come in paint order, so a later one takes over the pixels it shares with an earlier
    // one.
    for (int y = p.y0; y < p.y1; ++y) std::fill_n(owner_.begin() + std::ptrdiff_t(y) * width_ + p.x0, std::max(0, p.x1 - p.x0), int(i));
  }
  // The first drawing was made in the initialiser list, while the texts still showed. Making them
  // all visible afterwards restores the stage, because a hidden text never enters the list.
  for (const ScreenTexts::Text& t : texts.texts()) const_cast<Node*>(t.node)->setVisible(false);
  under_ = drawn(stage, renderer);
  for (const ScreenTexts::Text& t : texts.texts()) const_cast<Node*>(t.node)->setVisible(true);
  renderer.invalidate();
}

ScreenDrawing::~ScreenDrawing() {
  cairo_surface_destroy(shown_);
  cairo_surface_destroy(under_);
}

std::vector<ScreenDrawing::Letter> ScreenDrawing::lettersOf(std::size_t index) const {
  const PixelSpan p = spanOf(texts_.texts()[index].ink, width_, height_);
  std::vector<Letter> letters;
  for (int y = p.y0; y < p.y1; ++y)
    for (int x = p.x0; x < p.x1; ++x) {
      if (owner_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] != int(index)) continue;
      // A letter of exactly the colour beneath it makes no difference between the drawings and is
      // not counted.
      if (const std::uint32_t below = pixelAt(under_, x, y); pixelAt(shown_, x, y) != below) letters.push_back({x, y, below});
    }
  return letters;
}

}  // namespace ebook::check
