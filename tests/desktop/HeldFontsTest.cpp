#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <memory>

#include "desktop/HeldFonts.hpp"

namespace ebook {
namespace {

// A text drawn at a scale no other test uses, with the scaled font cairo made for it marked so that
// its end is seen.
class HeldFontsTest : public testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 200, 60);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, 1.37, 1.37);
    // Laid out at no scale, as the painter lays texts out: Pango's own font is not the one drawn.
    PangoFontMap* fonts = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fonts);
    layout_ = pango_layout_new(context);
    g_object_unref(context);
    g_object_unref(fonts);
    pango_layout_set_text(layout_, "Held fonts", -1);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 17px");
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    pango_cairo_show_layout(cr_, layout_);
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    PangoFont* used = pango_layout_iter_get_run_readonly(it)->item->analysis.font;
    pango_layout_iter_free(it);
    cairo_save(cr_);
    cairo_set_scaled_font(cr_, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(used)));
    drawn_ = cairo_get_scaled_font(cr_);
    static const cairo_user_data_key_t key{};
    cairo_scaled_font_set_user_data(drawn_, &key, &gone_, [](void* gone) { *static_cast<bool*>(gone) = true; });
    cairo_restore(cr_);
  }
  // The context takes another font, which cairo then holds as the last made.
  void letGoOfTheTextsFont() {
    cairo_set_font_size(cr_, 9);
    cairo_get_scaled_font(cr_);
  }
  void TearDown() override {
    g_object_unref(layout_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    dropUnheldFonts();
  }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoLayout* layout_ = nullptr;
  cairo_scaled_font_t* drawn_ = nullptr;  // the font of the glyphs at 1.37, owned by cairo
  bool gone_ = false;
};

TEST_F(HeldFontsTest, AFontNothingHoldsGoesWithItsGlyphs) {
  letGoOfTheTextsFont();
  EXPECT_FALSE(gone_) << "cairo keeps it while a few hundred others have not been let go after it";
  dropUnheldFonts();
  EXPECT_TRUE(gone_);
}

TEST_F(HeldFontsTest, AHeldFontStaysUntilItsHolderGoes) {
  auto held = std::make_unique<HeldFonts>();
  held->hold(cr_, layout_);
  EXPECT_FALSE(held->empty());
  letGoOfTheTextsFont();
  dropUnheldFonts();
  EXPECT_FALSE(gone_);
  held.reset();
  dropUnheldFonts();
  EXPECT_TRUE(gone_);
}

TEST_F(HeldFontsTest, FontsLetGoOfGoWhileTheirHolderStays) {
  HeldFonts held;
  held.hold(cr_, layout_);
  held.clear();
  EXPECT_TRUE(held.empty());
  letGoOfTheTextsFont();
  dropUnheldFonts();
  EXPECT_TRUE(gone_);
}

}  // namespace
}  // namespace ebook
