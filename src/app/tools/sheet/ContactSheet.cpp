/*
 * Collects small pictures with their captions and paints them in a grid on one white PNG. add()
 * copies each view into a surface the sheet owns, so a caller can draw the next view into the same
 * target. writePng() works out the grid from the number of views, then paints title, pictures,
 * frames and captions in the order the views were added. It changes nothing in the sheet.
 */
#include "app/tools/sheet/ContactSheet.hpp"

#include <pango/pangocairo.h>

#include <algorithm>

namespace ebook::sheet {
namespace {

constexpr int kColumns = 6;
constexpr int kGap = 16;
constexpr int kCaptionHeight = 40;  // two lines of the caption font
constexpr int kTitleHeight = 56;
constexpr const char* kCaptionFont = "DejaVu Sans 10";
constexpr const char* kTitleFont = "DejaVu Sans Bold 20";

// Dark grey on white: well over 4.5:1.
void drawText(cairo_t* cr, const std::string& text, const char* font, double x, double y, int width, int lines) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // A negative height counts lines per paragraph instead of Pango units: -2 allows a caption two
  // lines, and the ellipsis set below cuts off the rest.
  pango_layout_set_height(layout, -lines);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_text(layout, text.c_str(), int(text.size()));
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.17);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace

ContactSheet::ContactSheet(std::string title, int thumbWidth, int thumbHeight)
    : title_(std::move(title)), thumbWidth_(thumbWidth), thumbHeight_(thumbHeight) {}

void ContactSheet::add(cairo_surface_t* view, std::string caption) {
  Surface copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, thumbWidth_, thumbHeight_));
  cairo_t* cr = cairo_create(copy.get());
  // Painted one to one, so a view of another size would be cropped or leave black edges, not be
  // scaled.
  cairo_set_source_surface(cr, view, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  views_.push_back({std::move(copy), std::move(caption)});
}

bool ContactSheet::writePng(const std::filesystem::path& file) const {
  // At least one column, or an empty sheet would divide by zero in the next line. With 4 views
  // there are 4 columns and 1 row; with 20 there are 6 columns and (20 + 5) / 6 = 4 rows.
  const int columns = std::max(1, std::min(kColumns, int(views_.size())));
  const int rows = (int(views_.size()) + columns - 1) / columns;
  const int cellHeight = thumbHeight_ + kCaptionHeight + kGap;
  const int width = kGap + columns * (thumbWidth_ + kGap);
  const int height = kTitleHeight + rows * cellHeight + kGap;
  Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  cairo_t* cr = cairo_create(sheet.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  drawText(cr, title_, kTitleFont, kGap, kGap, width - 2 * kGap, 1);
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const double x = kGap + double(int(i) % columns) * (thumbWidth_ + kGap);
    const double y = kTitleHeight + double(int(i) / columns) * cellHeight;
    cairo_set_source_surface(cr, views_[i].picture.get(), x, y);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.78);  // a hairline frame, so white pages keep their edge
    cairo_set_line_width(cr, 1);
    // The half-pixel offset centres the line on the pixels just outside the picture, so the frame
    // is sharp and covers none of the view.
    cairo_rectangle(cr, x - 0.5, y - 0.5, thumbWidth_ + 1, thumbHeight_ + 1);
    cairo_stroke(cr);
    drawText(cr, views_[i].caption, kCaptionFont, x, y + thumbHeight_ + 4, thumbWidth_, 2);
  }
  cairo_destroy(cr);
  return cairo_surface_write_to_png(sheet.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ebook::sheet
