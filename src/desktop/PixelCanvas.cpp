#include "desktop/PixelCanvas.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace ebook {

namespace {

const cairo_user_data_key_t kCanvasKey{};

// As cairo turns a colour's channels into pixman's: premultiplied, in sixteen bits.
std::uint16_t channel(double v) { return std::uint16_t(std::clamp(v, 0.0, 1.0) * (65536.0 - 1e-5)); }

pixman_color_t pixmanColor(const Color& c, double alpha) {
  const double a = std::clamp(c.a * alpha, 0.0, 1.0);
  return {channel(std::clamp(c.r, 0.0, 1.0) * a), channel(std::clamp(c.g, 0.0, 1.0) * a),
          channel(std::clamp(c.b, 0.0, 1.0) * a), channel(a)};
}

// The extents of the context's clip in output pixels, whatever its matrix.
std::array<double, 4> deviceClipExtents(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  std::array<double, 4> e;
  cairo_clip_extents(cr, &e[0], &e[1], &e[2], &e[3]);
  cairo_set_matrix(cr, &m);
  return e;
}

}  // namespace

PixelCanvas::PixelCanvas(cairo_t* cr, cairo_surface_t* target, const cairo_region_t* clip,
                         const cairo_rectangle_int_t& stage)
    : cr_(cr), target_(target) {
  const pixman_format_code_t format =
      cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  dx_ = int(dx);
  dy_ = int(dy);
  cairo_surface_flush(target);
  // Cairo must not take the target for clear (a fresh surface) once pixels reach it behind its back.
  cairo_surface_mark_dirty(target);
  for (pixman_image_t** image : {&clipped_, &whole_})
    *image = pixman_image_create_bits(format, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                                      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)),
                                      cairo_image_surface_get_stride(target));
  std::vector<pixman_box32_t> boxes(std::size_t(cairo_region_num_rectangles(clip)));
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, int(i), &r);
    boxes[i] = {r.x + dx_, r.y + dy_, r.x + r.width + dx_, r.y + r.height + dy_};
  }
  pixman_region32_init_rects(&clip_, boxes.data(), int(boxes.size()));
  pixman_region32_t inStage;
  pixman_region32_init_rect(&inStage, stage.x + dx_, stage.y + dy_, unsigned(stage.width), unsigned(stage.height));
  pixman_region32_intersect(&clip_, &clip_, &inStage);
  pixman_region32_fini(&inStage);
  pixman_image_set_clip_region32(clipped_, &clip_);
  clipExtents_ = deviceClipExtents(cr);
  cairo_set_user_data(cr, &kCanvasKey, this, nullptr);
}

PixelCanvas::~PixelCanvas() {
  cairo_set_user_data(cr_, &kCanvasKey, nullptr, nullptr);
  pixman_image_unref(clipped_);
  pixman_image_unref(whole_);
  pixman_region32_fini(&clip_);
}

PixelCanvas* PixelCanvas::of(cairo_t* cr) {
  auto* canvas = static_cast<PixelCanvas*>(cairo_get_user_data(cr, &kCanvasKey));
  if (!canvas || cairo_get_group_target(cr) != canvas->target_) return nullptr;
  // An axis-aligned clip rectangle added within the frame's clip changes its extents unless it cuts
  // nothing; the frame is drawn with no other kind inside it.
  const std::array<double, 4> e = deviceClipExtents(cr);
  return e == canvas->clipExtents_ ? canvas : nullptr;
}

void PixelCanvas::fill(const Color& c, double alpha, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const pixman_color_t colour = pixmanColor(c, alpha);
  if (colour.alpha == 0) return;
  const pixman_box32_t box{x + dx_, y + dy_, x + dx_ + width, y + dy_ + height};
  if (pixman_region32_t visible; partlyHidden(box, visible)) {
    int n = 0;
    const pixman_box32_t* parts = pixman_region32_rectangles(&visible, &n);
    if (n > 0) pixman_image_fill_boxes(PIXMAN_OP_OVER, whole_, &colour, n, parts);
    pixman_region32_fini(&visible);
    return;
  }
  if (pixman_image_t* into = within(box)) pixman_image_fill_boxes(PIXMAN_OP_OVER, into, &colour, 1, &box);
}

void PixelCanvas::mask(const Color& c, double alpha, cairo_surface_t* mask, int x, int y) {
  const pixman_color_t colour = pixmanColor(c, alpha);
  if (colour.alpha == 0) return;
  const int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
  const pixman_box32_t box{x + dx_, y + dy_, x + dx_ + w, y + dy_ + h};
  pixman_region32_t visible;
  const bool part = partlyHidden(box, visible);
  pixman_image_t* into = part ? whole_ : within(box);
  int n = 0;
  const pixman_box32_t* parts = part ? pixman_region32_rectangles(&visible, &n) : nullptr;
  if (into && (!part || n > 0)) {
    pixman_image_t* coverage = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(mask)),
                                                        cairo_image_surface_get_stride(mask));
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    if (!part) pixman_image_composite32(PIXMAN_OP_OVER, solid, coverage, into, 0, 0, 0, 0, box.x1, box.y1, w, h);
    for (int i = 0; i < n; ++i) {
      const pixman_box32_t& p = parts[i];
      pixman_image_composite32(PIXMAN_OP_OVER, solid, coverage, into, 0, 0, p.x1 - box.x1, p.y1 - box.y1, p.x1, p.y1, p.x2 - p.x1,
                               p.y2 - p.y1);
    }
    pixman_image_unref(solid);
    pixman_image_unref(coverage);
  }
  if (part) pixman_region32_fini(&visible);
}

// Small boxes (the edge rows of rounded rectangles, most of them) are painted whatever hides them:
// finding what does would cost more than their pixels.
bool PixelCanvas::partlyHidden(const pixman_box32_t& box, pixman_region32_t& visible) const {
  constexpr long kWorthFinding = 1024;
  if (!hidden_ || long(box.x2 - box.x1) * (box.y2 - box.y1) < kWorthFinding) return false;
  switch (pixman_region32_contains_rectangle(hidden_, &box)) {
    case PIXMAN_REGION_OUT: return false;
    case PIXMAN_REGION_IN: pixman_region32_init(&visible); return true;
    case PIXMAN_REGION_PART: break;
  }
  pixman_region32_init_rect(&visible, box.x1, box.y1, unsigned(box.x2 - box.x1), unsigned(box.y2 - box.y1));
  pixman_region32_intersect(&visible, &visible, &clip_);
  pixman_region32_subtract(&visible, &visible, hidden_);
  return true;
}

// Most boxes lie wholly inside one part of the clip or wholly outside it: only those across its edges
// pay for pixman's clipping, which goes through every part of the clip at each call.
pixman_image_t* PixelCanvas::within(const pixman_box32_t& box) const {
  switch (pixman_region32_contains_rectangle(&clip_, &box)) {
    case PIXMAN_REGION_OUT: return nullptr;
    case PIXMAN_REGION_IN: return whole_;
    case PIXMAN_REGION_PART: break;
  }
  return clipped_;
}

}  // namespace ebook
