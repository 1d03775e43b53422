#include "desktop/ShapePainter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "desktop/CairoMatrix.hpp"
#include "desktop/LeastRecent.hpp"
#include "desktop/PixelBoxes.hpp"
#include "desktop/PixelCanvas.hpp"
#include "desktop/RowWindows.hpp"
#include "platform/Hash.hpp"
#include "platform/RectilinearParts.hpp"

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
  return matrixOf(m).apply(r);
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

// Where a masked shape's masks are composited: the whole pixel its origin lies in, and the matrix
// that places it within that pixel, with which its masks are made.
struct InPixel {
  double x = 0, y = 0;
  cairo_matrix_t at{};
};
InPixel inPixel(const cairo_matrix_t& m) {
  InPixel p{std::floor(m.x0), std::floor(m.y0), m};
  p.at.x0 -= p.x;
  p.at.y0 -= p.y;
  return p;
}

// Whole pixels between the floors and ceilings of every edge, along one axis.
std::vector<int> pixelCuts(const std::vector<Rect>& parts, bool across) {
  std::vector<int> cuts;
  for (const Rect& r : parts) {
    const double a = across ? r.left : r.top, b = across ? r.right : r.bottom;
    cuts.insert(cuts.end(), {int(std::floor(a)), int(std::ceil(a)), int(std::floor(b)), int(std::ceil(b))});
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

// A part of a rounded rectangle's output pixels, and the shape that gives its coverage: the corner or
// edge of a stand-in rectangle with the same radius, stroke and scale, placed as the real one is
// within its pixels, so that the coverage follows from the key alone. An edge's coverage is the same
// all along it: its masks are one pixel across the edge, the band painted as boxes of rows or columns.
enum class PieceKind : char { Corner = 'c', RowsBand = 'r', ColumnsBand = 'k' };

}  // namespace

struct ShapePainter::Piece {
  PieceKind kind;
  int left, top, width, height;  // output pixels
  ShapeSpec shape;               // the stand-in, placed by `place` into the piece's masks
  cairo_matrix_t place;
  int maskWidth() const { return kind == PieceKind::RowsBand ? 1 : width; }
  int maskHeight() const { return kind == PieceKind::ColumnsBand ? 1 : height; }
};

// The nine pieces of a rounded rectangle on the axes: eight from masks, and the box inside them.
struct ShapePainter::Rounded {
  std::vector<Piece> pieces;
  int left = 0, top = 0, right = 0, bottom = 0;  // the inside box, output pixels
};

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
  if (drawRectilinear(cr, s, alpha, m) || drawRounded(cr, s, alpha, m)) return;
  if (box.width() * box.height() > kMaxMaskedPixels) {
    drawRows(cr, s, alpha, m, box);
    return;
  }
  // The masks hold the shape at its place within a pixel, and are composited on whole pixels.
  const InPixel p = inPixel(m);
  const double tolerance = cairo_get_tolerance(cr);
  std::string key = keyOf(s, p.at, tolerance);
  if (const auto it = masks_.find(key); it != masks_.end()) {
    it->second->lastUse = frame_;
    drawMasks(cr, s, *it->second, alpha, p.x, p.y);
    return;
  }
  if (auto it = frameOnly_.find(key); it != frameOnly_.end()) {
    drawMasks(cr, s, *it->second, alpha, p.x, p.y);
    if (keep) {
      this->keep(std::move(key), std::move(it->second));
      frameOnly_.erase(it);
    }
    return;
  }
  std::unique_ptr<Masks> made = rasterise(s, p.at, tolerance);
  drawMasks(cr, s, *made, alpha, p.x, p.y);
  if (keep)
    this->keep(std::move(key), std::move(made));
  else
    frameOnly_.emplace(std::move(key), std::move(made));
}

// The same choices as draw(): the masks it takes from the caches for `s` at `m`, each a rounded
// rectangle's piece or the shape's own masks at its place within a pixel; none for a shape painted as
// boxes or rasterised in rows.
void ShapePainter::forEachMask(const ShapeSpec& s, const cairo_matrix_t& m, const std::function<void(const Piece&)>& piece,
                               const std::function<void(const cairo_matrix_t& at)>& whole) {
  if (!filled(s) && !stroked(s)) return;
  const Rect box = deviceBounds(s, m);
  if (box.empty() || rectilinear(s, m) || (filled(s) && !stroked(s) && !rectilinearParts(s, matrixOf(m)).empty())) return;
  if (Rounded r; roundedPieces(s, m, r)) {
    for (const Piece& p : r.pieces)
      if (p.width > 0 && p.height > 0) piece(p);
    return;
  }
  if (box.width() * box.height() > kMaxMaskedPixels) return;
  whole(inPixel(m).at);
}

// Makes only the masks draw() would take from the cache.
bool ShapePainter::prepare(const ShapeSpec& s, const cairo_matrix_t& m, double tolerance) {
  if (!roomAhead(masks_, frame_, maskBytes_, maskBudget_)) return false;
  forEachMask(
      s, m, [&](const Piece& piece) { pieceMasks(s, piece, tolerance); },
      [&](const cairo_matrix_t& at) {
        std::string key = keyOf(s, at, tolerance);
        if (!masks_.contains(key)) keep(std::move(key), rasterise(s, at, tolerance));
      });
  return true;
}

void ShapePainter::keep(std::string key, std::unique_ptr<Masks> made) {
  made->lastUse = frame_;
  maskBytes_ += made->bytes;
  masks_.emplace(std::move(key), std::move(made));
}

std::unique_ptr<ShapePainter::Masks> ShapePainter::rasterise(const ShapeSpec& s, const cairo_matrix_t& at,
                                                              double tolerance) const {
  ++masksMade_;
  return rasteriseAt(s, at, tolerance);
}

std::unique_ptr<ShapePainter::Masks> ShapePainter::rasteriseAt(const ShapeSpec& s, const cairo_matrix_t& at, double tolerance) {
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

struct ShapePainter::Missing::Job {
  const ShapeSpec* shape = nullptr;
  std::optional<Piece> piece;  // a rounded rectangle's piece, or the shape's masks at `at`
  cairo_matrix_t at{};
  double tolerance = 0;
  std::string key;
  std::unique_ptr<Masks> made;
};

ShapePainter::Missing::Missing() = default;
ShapePainter::Missing::~Missing() = default;

void ShapePainter::Missing::make(std::size_t i) {
  Job& job = *jobs_[i];
  job.made = job.piece ? makePiece(*job.shape, *job.piece, job.tolerance) : rasteriseAt(*job.shape, job.at, job.tolerance);
}

// Lists the masks draw() would make.
std::unique_ptr<ShapePainter::Missing> ShapePainter::missing(const std::vector<ShownGraphics::Shown<ShapeSpec>>& shapes,
                                                             double tolerance) {
  auto out = std::make_unique<Missing>();
  std::unordered_set<std::string> listed;
  const auto add = [&](const ShapeSpec& s, std::string key, std::optional<Piece> piece, const cairo_matrix_t& at) {
    if (masks_.contains(key) || frameOnly_.contains(key) || !listed.insert(key).second) return;
    auto job = std::make_unique<Missing::Job>();
    *job = {&s, std::move(piece), at, tolerance, std::move(key), nullptr};
    out->jobs_.push_back(std::move(job));
  };
  for (const auto& [spec, matrix] : shapes) {
    std::uint64_t seen = std::hash<const void*>{}(spec);
    for (double v : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty}) seen = hashMix(seen, v);
    if (!lookedAt_.insert(seen).second || lookedAtBefore_.contains(seen)) continue;
    const ShapeSpec& s = *spec;
    const cairo_matrix_t m = cairoMatrix(matrix);
    forEachMask(
        s, m, [&](const Piece& piece) { add(s, pieceKey(s, piece, tolerance), piece, m); },
        [&](const cairo_matrix_t& at) { add(s, keyOf(s, at, tolerance), std::nullopt, at); });
  }
  return out;
}

void ShapePainter::takeIn(Missing& made) {
  for (auto& job : made.jobs_) {
    if (!job->made) continue;
    ++masksMade_;
    if (job->piece)
      keep(std::move(job->key), std::move(job->made));
    else
      frameOnly_.emplace(std::move(job->key), std::move(job->made));
  }
  made.jobs_.clear();
}

// A large shape is rasterised over whole rows of its box (see RowWindows.hpp).
void ShapePainter::drawRows(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m, const Rect& box) const {
  const double tolerance = cairo_get_tolerance(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (const RowWindow& w : rowWindows(cr, box, outputWidth_, outputHeight_)) {
    for (const bool stroke : {false, true}) {
      if (!(stroke ? stroked(s) : filled(s))) continue;
      ++masksMade_;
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
  if (PixelCanvas* canvas = PixelCanvas::of(cr)) {
    if (masks.fill) canvas->mask(*s.paint.fill, alpha, masks.fill, int(x) + masks.x0, int(y) + masks.y0);
    if (masks.stroke) canvas->mask(*s.paint.stroke, alpha, masks.stroke, int(x) + masks.x0, int(y) + masks.y0);
    return;
  }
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

// Painted as boxes of whole pixels, each of pixels equally covered, that share in its opacity (as a
// plain rectangle is).
bool ShapePainter::drawRectilinear(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m) {
  if (stroked(s) || !filled(s)) return false;
  const std::vector<Rect> parts = rectilinearParts(s, matrixOf(m));
  if (parts.empty()) return false;
  const std::vector<int> columns = pixelCuts(parts, true), rows = pixelCuts(parts, false);
  PixelCanvas* canvas = PixelCanvas::of(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
      const Rect pixel = Rect::ofSize(columns[i], rows[j], 1, 1);
      double share = 0;
      for (const Rect& r : parts) share += pixel.overlapArea(r);
      if (share <= 1e-9) continue;
      if (canvas) {
        canvas->fill(*s.paint.fill, alpha * std::min(1.0, share), columns[i], rows[j], columns[i + 1] - columns[i], rows[j + 1] - rows[j]);
        continue;
      }
      setSource(cr, *s.paint.fill, alpha * std::min(1.0, share));
      cairo_rectangle(cr, columns[i], rows[j], columns[i + 1] - columns[i], rows[j + 1] - rows[j]);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  return true;
}

// False for a shape that is not such a rectangle, or whose corners meet, or whose stroke is wider than
// its corners are round.
bool ShapePainter::roundedPieces(const ShapeSpec& s, const cairo_matrix_t& m, Rounded& out) {
  if (s.kind != ShapeSpec::Kind::Rect || s.radius <= 0 || s.points.size() < 2 || m.xy != 0 || m.yx != 0 || m.xx <= 0 ||
      m.yy <= 0)
    return false;
  const Rect r = s.bounds();
  const double rad = std::min({s.radius, r.width() / 2, r.height() / 2});
  const double h = stroked(s) ? s.paint.strokeWidth / 2 : 0;
  if (!(rad > 0) || h > rad) return false;
  const auto x = [&](double v) { return m.xx * v + m.x0; };
  const auto y = [&](double v) { return m.yy * v + m.y0; };
  const int l0 = int(std::floor(x(r.left - h))), l1 = int(std::ceil(x(r.left + rad)));
  const int r0 = int(std::floor(x(r.right - rad))), r1 = int(std::ceil(x(r.right + h)));
  const int t0 = int(std::floor(y(r.top - h))), t1 = int(std::ceil(y(r.top + rad)));
  const int b0 = int(std::floor(y(r.bottom - rad))), b1 = int(std::ceil(y(r.bottom + h)));
  if (l1 > r0 || t1 > b0) return false;
  // The stand-in reaches far enough past every piece that its other corners and sides stay out.
  const double far = 4 * (rad + h) + 4 / std::min(m.xx, m.yy);
  const auto piece = [&](PieceKind kind, int left, int top, int right, int bottom, Rect shape, double px, double py) {
    ShapeSpec stand = s;  // its paint
    stand.radius = kind == PieceKind::Corner ? rad : 0;
    stand.points = {{shape.left, shape.top}, {shape.right, shape.bottom}};
    return Piece{kind, left, top, right - left, bottom - top, stand, cairo_matrix_t{m.xx, 0, 0, m.yy, px - left, py - top}};
  };
  out = Rounded{{
                     piece(PieceKind::Corner, l0, t0, l1, t1, {0, 0, far, far}, x(r.left), y(r.top)),
                     piece(PieceKind::Corner, r0, t0, r1, t1, {-far, 0, 0, far}, x(r.right), y(r.top)),
                     piece(PieceKind::Corner, l0, b0, l1, b1, {0, -far, far, 0}, x(r.left), y(r.bottom)),
                     piece(PieceKind::Corner, r0, b0, r1, b1, {-far, -far, 0, 0}, x(r.right), y(r.bottom)),
                     piece(PieceKind::RowsBand, l1, t0, r0, t1, {-far, 0, far, far}, l1, y(r.top)),
                     piece(PieceKind::RowsBand, l1, b0, r0, b1, {-far, -far, far, 0}, l1, y(r.bottom)),
                     piece(PieceKind::ColumnsBand, l0, t1, l1, b0, {0, -far, far, far}, x(r.left), t1),
                     piece(PieceKind::ColumnsBand, r0, t1, r1, b0, {-far, -far, 0, far}, x(r.right), t1),
                 },
                l1, t1, r0, b0};
  return true;
}

// False, with nothing drawn, when the shape is not drawn in pieces.
bool ShapePainter::drawRounded(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m) {
  Rounded r;
  if (!roundedPieces(s, m, r)) return false;
  const double tolerance = cairo_get_tolerance(cr);
  // A window drawn in bands of rows meets most pieces of a tall panel in none of its bands: those are
  // not drawn, but their masks are kept as fresh as if they were.
  double x0, y0, x1, y1;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_restore(cr);
  for (const Piece& p : r.pieces) {
    if (p.width <= 0 || p.height <= 0) continue;
    if (p.left < x1 && p.left + p.width > x0 && p.top < y1 && p.top + p.height > y0)
      drawPiece(cr, s, alpha, p, tolerance);
    else
      pieceMasks(s, p, tolerance);
  }
  if (filled(s) && r.right > r.left && r.bottom > r.top) {
    if (PixelCanvas* canvas = PixelCanvas::of(cr)) {
      canvas->fill(*s.paint.fill, alpha, r.left, r.top, r.right - r.left, r.bottom - r.top);
      return true;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    setSource(cr, *s.paint.fill, alpha);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  return true;
}

// A corner is composited from its masks; a band paints each run of rows (or columns) of one coverage
// as a box, that coverage folded into its opacity.
void ShapePainter::drawPiece(cairo_t* cr, const ShapeSpec& s, double alpha, const Piece& piece, double tolerance) {
  const Masks& masks = pieceMasks(s, piece, tolerance);
  PixelCanvas* canvas = PixelCanvas::of(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (const bool stroke : {false, true}) {
    cairo_surface_t* mask = stroke ? masks.stroke : masks.fill;
    if (!mask) continue;
    const Color& c = stroke ? *s.paint.stroke : *s.paint.fill;
    if (piece.kind == PieceKind::Corner && canvas) {
      canvas->mask(c, alpha, mask, piece.left, piece.top);
      continue;
    }
    if (piece.kind == PieceKind::Corner) {
      setSource(cr, c, alpha);
      cairo_mask_surface(cr, mask, piece.left, piece.top);
      continue;
    }
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const bool rows = piece.kind == PieceKind::RowsBand;
    const int n = rows ? piece.height : piece.width;
    const auto at = [&](int i) { return data[rows ? std::ptrdiff_t(i) * stride : i]; };
    for (int i = 0, end; i < n; i = end) {
      const unsigned char cover = at(i);
      for (end = i + 1; end < n && at(end) == cover;) ++end;
      if (cover == 0) continue;
      if (canvas) {
        if (rows)
          canvas->fill(c, alpha * cover / 255.0, piece.left, piece.top + i, piece.width, end - i);
        else
          canvas->fill(c, alpha * cover / 255.0, piece.left + i, piece.top, end - i, piece.height);
        continue;
      }
      setSource(cr, c, alpha * cover / 255.0);
      if (rows)
        cairo_rectangle(cr, piece.left, piece.top + i, piece.width, end - i);
      else
        cairo_rectangle(cr, piece.left + i, piece.top, end - i, piece.height);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

std::string ShapePainter::pieceKey(const ShapeSpec& s, const Piece& piece, double tolerance) {
  std::string key(1, char(piece.kind));
  append(key, filled(s));
  append(key, stroked(s));
  if (stroked(s)) append(key, s.paint.strokeWidth);
  append(key, piece.maskWidth());
  append(key, piece.maskHeight());
  append(key, tolerance);
  for (double v : {piece.place.xx, piece.place.yy, piece.place.x0, piece.place.y0}) append(key, v);
  for (const Point& p : piece.shape.points) append(key, p);
  append(key, piece.shape.radius);
  return key;
}

std::unique_ptr<ShapePainter::Masks> ShapePainter::makePiece(const ShapeSpec& s, const Piece& piece, double tolerance) {
  auto made = std::make_unique<Masks>();
  const auto paint = [&](bool stroke) {
    cairo_surface_t* surface = coverage(piece.shape, piece.place, piece.maskWidth(), piece.maskHeight(), tolerance, stroke);
    cairo_surface_flush(surface);
    made->bytes += std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(piece.maskHeight());
    return surface;
  };
  if (filled(s)) made->fill = paint(false);
  if (stroked(s)) made->stroke = paint(true);
  return made;
}

// The masks of a piece, made once and kept: they are small, and the same for every rectangle alike.
const ShapePainter::Masks& ShapePainter::pieceMasks(const ShapeSpec& s, const Piece& piece, double tolerance) {
  std::unique_ptr<Masks>& slot = masks_[pieceKey(s, piece, tolerance)];
  if (!slot) {
    ++masksMade_;
    slot = makePiece(s, piece, tolerance);
    maskBytes_ += slot->bytes;
  }
  slot->lastUse = frame_;
  return *slot;
}

void ShapePainter::endFrame() {
  frameOnly_.clear();
  lookedAtBefore_.swap(lookedAt_);
  lookedAt_.clear();
  trimToBudget(masks_, frame_, maskBytes_, maskBudget_);
  ++frame_;
}

}  // namespace ebook
