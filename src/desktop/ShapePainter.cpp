#include "desktop/ShapePainter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/LeastRecent.hpp"
#include "desktop/PixelBoxes.hpp"
#include "desktop/RowWindows.hpp"

namespace ebook {

namespace {

// A shape covering more output pixels than this is drawn straight: compositing its masks would cost
// about as much as rasterising it, and they would take much memory.
constexpr double kMaxMaskedPixels = 256.0 * 256.0;

void setSource(cairo_t* cr, const Color& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha); }

bool filled(const ShapeSpec& s) { return s.paint.fill && s.kind != ShapeSpec::Kind::Line; }
bool stroked(const ShapeSpec& s) { return s.paint.stroke && s.paint.strokeWidth > 0; }

void shapePath(cairo_t* cr, const ShapeSpec& s) {
  const auto& p = s.points;
  switch (s.kind) {
    case ShapeSpec::Kind::Rect: {
      if (p.size() < 2) return;
      const Rect r{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
      const double rad = std::min({s.radius, r.width() / 2, r.height() / 2});
      if (rad <= 0) {
        cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
        return;
      }
      cairo_new_sub_path(cr);
      cairo_arc(cr, r.right - rad, r.top + rad, rad, -M_PI / 2, 0);
      cairo_arc(cr, r.right - rad, r.bottom - rad, rad, 0, M_PI / 2);
      cairo_arc(cr, r.left + rad, r.bottom - rad, rad, M_PI / 2, M_PI);
      cairo_arc(cr, r.left + rad, r.top + rad, rad, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
      return;
    }
    case ShapeSpec::Kind::Ellipse: {
      if (p.size() < 2) return;
      const double rx = std::fabs(p[1].x - p[0].x) / 2, ry = std::fabs(p[1].y - p[0].y) / 2;
      if (rx <= 0 || ry <= 0) return;
      cairo_save(cr);
      cairo_translate(cr, (p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2);
      cairo_scale(cr, rx, ry);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      return;
    }
    case ShapeSpec::Kind::Line:
    case ShapeSpec::Kind::Polygon:
    case ShapeSpec::Kind::Polyline:
      for (std::size_t i = 0; i < p.size(); ++i) (i == 0 ? cairo_move_to : cairo_line_to)(cr, p[i].x, p[i].y);
      if (s.kind == ShapeSpec::Kind::Polygon && p.size() > 2) cairo_close_path(cr);
      return;
  }
}

void setStrokeStyle(cairo_t* cr, const ShapeSpec& s) {
  cairo_set_line_width(cr, s.paint.strokeWidth);
  const bool box = s.kind == ShapeSpec::Kind::Rect || s.kind == ShapeSpec::Kind::Ellipse;
  cairo_set_line_join(cr, box ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, box ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
}

// An axis-aligned plain rectangle: its fill, and its stroke as the band between two boxes (mitred corners).
void drawPlainRect(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m) {
  const Rect r = s.bounds();
  if (filled(s)) paintBoxes(cr, m, *s.paint.fill, alpha, r, {});
  if (stroked(s)) {
    const double h = s.paint.strokeWidth / 2;
    const Rect inner{r.left + h, r.top + h, r.right - h, r.bottom - h};
    paintBoxes(cr, m, *s.paint.stroke, alpha, {r.left - h, r.top - h, r.right + h, r.bottom + h},
               inner.width() > 0 && inner.height() > 0 ? inner : Rect{});
  }
}

// The coverage of the shape's fill or stroke placed by `place` in a mask of w x h pixels.
cairo_surface_t* coverage(const ShapeSpec& s, const cairo_matrix_t& place, int w, int h, double tolerance, bool stroke) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_tolerance(cr, tolerance);
  cairo_set_matrix(cr, &place);
  shapePath(cr, s);
  if (stroke) {
    setStrokeStyle(cr, s);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return surface;
}

// An axis-aligned plain rectangle is painted as boxes, which is cheap already.
bool rectilinear(const ShapeSpec& s, const cairo_matrix_t& m) {
  return s.kind == ShapeSpec::Kind::Rect && s.radius <= 0 && m.xy == 0 && m.yx == 0;
}

// Output pixels the shape may touch, its stroke and miters included.
Rect deviceBounds(const ShapeSpec& s, const cairo_matrix_t& m) {
  Rect r = s.bounds();
  if (r.empty()) return r;
  if (stroked(s)) r = {r.left - s.paint.strokeWidth, r.top - s.paint.strokeWidth, r.right + s.paint.strokeWidth,
                       r.bottom + s.paint.strokeWidth};
  return Matrix{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}.apply(r);
}

template <typename T>
void append(std::string& key, const T& v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// What decides the masks' pixels: the geometry, which parts are painted, and the matrix from the
// shape to the pixels of its masks (its scale, turn and place within a pixel). Colours are not in it.
std::string keyOf(const ShapeSpec& s, const cairo_matrix_t& at, double tolerance) {
  std::string key;
  key.reserve(96 + 16 * s.points.size());
  append(key, s.kind);
  append(key, filled(s));
  append(key, stroked(s));
  if (s.kind == ShapeSpec::Kind::Rect) append(key, s.radius);
  if (stroked(s)) append(key, s.paint.strokeWidth);
  for (double v : {at.xx, at.yx, at.xy, at.yy, at.x0, at.y0, tolerance}) append(key, v);
  for (const Point& p : s.points) append(key, p);
  return key;
}

}  // namespace

struct ShapePainter::Masks {
  cairo_surface_t* fill = nullptr;
  cairo_surface_t* stroke = nullptr;
  int x0 = 0, y0 = 0;  // the masks' top-left from the whole pixel the shape's origin lies in
  std::size_t bytes = 0;
  std::uint64_t lastUse = 0;
  ~Masks() {
    if (fill) cairo_surface_destroy(fill);
    if (stroke) cairo_surface_destroy(stroke);
  }
};

ShapePainter::ShapePainter() = default;
ShapePainter::~ShapePainter() = default;

void ShapePainter::draw(cairo_t* cr, const ShapeSpec& s, double alpha, bool keep) {
  if (!filled(s) && !stroked(s)) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const Rect box = deviceBounds(s, m);
  if (box.empty()) return;
  if (rectilinear(s, m)) {
    drawPlainRect(cr, s, alpha, m);
    return;
  }
  if (box.width() * box.height() > kMaxMaskedPixels) {
    drawRows(cr, s, alpha, m, box);
    return;
  }
  // The masks hold the shape at its place within a pixel, and are composited on whole pixels.
  const double x = std::floor(m.x0), y = std::floor(m.y0);
  cairo_matrix_t at = m;
  at.x0 -= x;
  at.y0 -= y;
  const double tolerance = cairo_get_tolerance(cr);
  std::string key = keyOf(s, at, tolerance);
  if (const auto it = masks_.find(key); it != masks_.end()) {
    it->second->lastUse = frame_;
    drawMasks(cr, s, *it->second, alpha, x, y);
    return;
  }
  std::unique_ptr<Masks> made = rasterise(s, at, tolerance);
  drawMasks(cr, s, *made, alpha, x, y);
  if (!keep) return;
  made->lastUse = frame_;
  maskBytes_ += made->bytes;
  masks_.emplace(std::move(key), std::move(made));
}

std::unique_ptr<ShapePainter::Masks> ShapePainter::rasterise(const ShapeSpec& s, const cairo_matrix_t& at,
                                                              double tolerance) const {
  auto masks = std::make_unique<Masks>();
  const Rect box = deviceBounds(s, at);
  masks->x0 = int(std::floor(box.left)) - 1;
  masks->y0 = int(std::floor(box.top)) - 1;
  const int w = int(std::ceil(box.right)) + 1 - masks->x0, h = int(std::ceil(box.bottom)) + 1 - masks->y0;
  const cairo_matrix_t place{at.xx, at.yx, at.xy, at.yy, at.x0 - masks->x0, at.y0 - masks->y0};
  const auto paint = [&](bool stroke) {
    cairo_surface_t* surface = coverage(s, place, w, h, tolerance, stroke);
    masks->bytes += std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(h);
    return surface;
  };
  if (filled(s)) masks->fill = paint(false);
  if (stroked(s)) masks->stroke = paint(true);
  return masks;
}

// A large shape is rasterised over whole rows of its box (see RowWindows.hpp).
void ShapePainter::drawRows(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m, const Rect& box) const {
  const double tolerance = cairo_get_tolerance(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (const RowWindow& w : rowWindows(cr, box, outputWidth_, outputHeight_)) {
    for (const bool stroke : {false, true}) {
      if (!(stroke ? stroked(s) : filled(s))) continue;
      cairo_surface_t* mask = coverage(s, intoWindow(m, w), w.width, w.height, tolerance, stroke);
      setSource(cr, stroke ? *s.paint.stroke : *s.paint.fill, alpha);
      cairo_mask_surface(cr, mask, w.left, w.top);
      cairo_surface_destroy(mask);
    }
  }
  cairo_restore(cr);
}

void ShapePainter::drawMasks(cairo_t* cr, const ShapeSpec& s, const Masks& masks, double alpha, double x,
                             double y) const {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  if (masks.fill) {
    setSource(cr, *s.paint.fill, alpha);
    cairo_mask_surface(cr, masks.fill, x + masks.x0, y + masks.y0);
  }
  if (masks.stroke) {
    setSource(cr, *s.paint.stroke, alpha);
    cairo_mask_surface(cr, masks.stroke, x + masks.x0, y + masks.y0);
  }
  cairo_restore(cr);
}

void ShapePainter::endFrame() {
  if (maskBytes_ > maskBudget_)
    dropLeastRecent(masks_, frame_, [this] { return maskBytes_ <= maskBudget_ * 3 / 4; },
                    [this](const Masks& m) { maskBytes_ -= m.bytes; });
  ++frame_;
}

}  // namespace ebook
