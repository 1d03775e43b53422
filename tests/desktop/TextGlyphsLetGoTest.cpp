// Once a settled screen's masks are made, the painter lets go of the glyph images they were made
// from: what is shown is still drawn from its masks, and a text drawn later rasterises its glyphs again
// to the same pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "desktop/HeldFonts.hpp"
#include "desktop/TextPainter.hpp"

namespace ebook {
namespace {

constexpr int kWidth = 320, kHeight = 80;
constexpr double kScale = 1.29;  // a scale no other test draws at

TextSpec textOf(const std::string& value) {
  TextSpec spec;
  spec.value = value;
  spec.origin = {6, 10};
  spec.style.size = 21;
  return spec;
}

// The pixels of `spec` drawn by `painter` at kScale onto white; its masks made as in a frame.
std::string drawn(TextPainter& painter, const TextSpec& spec) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, kScale, kScale);
  painter.draw(cr, spec, 1, nullptr, false);
  painter.endFrame();
  cairo_destroy(cr);
  cairo_surface_flush(out);
  const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(out));
  std::string pixels(data, std::size_t(cairo_image_surface_get_stride(out)) * kHeight);
  cairo_surface_destroy(out);
  return pixels;
}

// A painter for an output of kWidth x kHeight, as the renderer sets one up.
void setUp(TextPainter& painter) {
  painter.setOutputSize(kWidth, kHeight);
  painter.setMaskBudget(std::size_t(kWidth) * kHeight);
}

TEST(TextGlyphsLetGo, TheShownTextKeepsItsMaskAndANewOneLooksAsItWouldHave) {
  TextPainter painter, unchanged;
  setUp(painter);
  setUp(unchanged);
  const TextSpec shown = textOf("Magnets pull iron"), later = textOf("Iron filings gather");
  const std::string first = drawn(painter, shown);
  EXPECT_EQ(drawn(painter, shown), first);  // the second sight keeps its mask
  const std::size_t made = painter.masksMade();

  painter.letGoOfGlyphs();
  dropUnheldFonts();
  EXPECT_EQ(drawn(painter, shown), first);
  EXPECT_EQ(painter.masksMade(), made) << "the shown text was rasterised again";

  drawn(unchanged, shown);
  EXPECT_EQ(drawn(painter, later), drawn(unchanged, later));
  EXPECT_GT(painter.masksMade(), made);
}

}  // namespace
}  // namespace ebook
