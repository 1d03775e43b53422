#include "desktop/CairoRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/CairoMatrix.hpp"
#include "desktop/FirstSights.hpp"
#include "desktop/LoopTrace.hpp"
#include "desktop/PixelCanvas.hpp"
#include "desktop/RowWindows.hpp"
#include "desktop/TextPainter.hpp"
#include "platform/ImageNode.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {

namespace {

// A pause within an animation is not the end of it.
constexpr double kSharpenAfterMs = 150;
// Flatter curves than cairo's own, still within a third of a pixel: fewer edges to fill.
constexpr double kTolerance = 0.3;

void setMatrix(cairo_t* cr, const Matrix& m) {
  const cairo_matrix_t cm = cairoMatrix(m);
  cairo_set_matrix(cr, &cm);
}

cairo_rectangle_int_t pixelsOf(const Rect& r) {
  const int x = int(std::floor(r.left)), y = int(std::floor(r.top));
  return {x, y, int(std::ceil(r.right)) - x, int(std::ceil(r.bottom)) - y};
}

bool touches(const cairo_region_t* clip, const Rect& r) {
  if (r.empty()) return false;
  const cairo_rectangle_int_t px = pixelsOf(r);
  return cairo_region_contains_rectangle(clip, &px) != CAIRO_REGION_OVERLAP_OUT;
}

void paintImage(cairo_t* cr, cairo_surface_t* img, double alpha) {
  const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no fading at the edges
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// A picture on whole pixels at its own size is copied; any other is resampled over whole rows of its
// box (see RowWindows.hpp) into a temporary surface, then copied.
void drawImage(cairo_t* cr, cairo_surface_t* img, const Rect& local, double alpha, int outputWidth, int outputHeight) {
  const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  cairo_matrix_t place;  // the picture's pixels to output pixels
  cairo_get_matrix(cr, &place);
  cairo_matrix_translate(&place, local.left, local.top);
  cairo_matrix_scale(&place, local.width() / w, local.height() / h);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  const bool copied = place.xx == 1 && place.yy == 1 && place.xy == 0 && place.yx == 0 &&
                      place.x0 == std::floor(place.x0) && place.y0 == std::floor(place.y0) && alpha >= 1;
  if (copied) {
    cairo_set_source_surface(cr, img, place.x0, place.y0);
    cairo_rectangle(cr, place.x0, place.y0, w, h);
    cairo_fill(cr);
  } else {
    const Rect box = matrixOf(place).apply(Rect::ofSize(0, 0, w, h));
    for (const RowWindow& win : rowWindows(cr, box, outputWidth, outputHeight)) {
      cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, win.width, win.height);
      cairo_t* c = cairo_create(part);
      const cairo_matrix_t into = intoWindow(place, win);
      cairo_set_matrix(c, &into);
      paintImage(c, img, alpha);
      cairo_destroy(c);
      cairo_set_source_surface(cr, part, win.left, win.top);
      cairo_paint(cr);
      cairo_surface_destroy(part);
    }
  }
  cairo_restore(cr);
}

std::vector<cairo_rectangle_int_t> rectanglesOf(const cairo_region_t* region) {
  std::vector<cairo_rectangle_int_t> out(std::size_t(cairo_region_num_rectangles(region)));
  for (std::size_t i = 0; i < out.size(); ++i) cairo_region_get_rectangle(region, int(i), &out[i]);
  return out;
}

// An image surface drawn as one band.
class ImageBand final : public BandTarget {
 public:
  explicit ImageBand(cairo_surface_t* image) : image_(image) {}
  int width() const override { return cairo_image_surface_get_width(image_); }
  int height() const override { return cairo_image_surface_get_height(image_); }
  int bandRows() const override { return std::max(1, height()); }
  cairo_surface_t* beginBand(int) override { return image_; }
  void endBand(const std::vector<cairo_rectangle_int_t>&) override {}

 private:
  cairo_surface_t* image_;
};

}  // namespace

CairoRenderer::CairoRenderer(Stage& stage) : CairoRenderer(stage, std::make_shared<TextPainter>()) {}

CairoRenderer::CairoRenderer(Stage& stage, std::shared_ptr<TextPainter> text, std::ostream* pictureProblems)
    : stage_(stage),
      text_(std::move(text)),
      images_(pictureProblems ? ImageCache(stage.book().dir, {}, *pictureProblems) : ImageCache(stage.book().dir)) {
  // The stage keeps the painter alive through its measurer, whatever happens to this renderer.
  stage_.setTextMeasurer([text = text_](const TextSpec& spec) { return text->measure(spec); });
}

CairoRenderer::~CairoRenderer() = default;

bool CairoRenderer::upToDate() const {
  return !full_ && lost_.empty() && revision_ == stage_.revision() && !(sharpenDueIn() == 0);
}

double CairoRenderer::sharpenDueIn() const {
  double due = -1;
  for (const auto& [node, text] : soft_) {
    const double in = std::max(0.0, text.movedAt + kSharpenAfterMs - stage_.now());
    due = due < 0 ? in : std::min(due, in);
  }
  return due;
}

std::vector<cairo_rectangle_int_t> CairoRenderer::render(cairo_surface_t* target) {
  ImageBand whole(target);
  return render(whole);
}

std::vector<cairo_rectangle_int_t> CairoRenderer::render(BandTarget& target) {
  const int w = target.width(), h = target.height();
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    full_ = true;
    fit_ = FitTransform::of(stage_.info().width, stage_.info().height, w, h);
    // Masks of one byte a pixel: enough for texts covering the whole output.
    text_->setMaskBudget(std::size_t(w) * std::size_t(h));
    text_->setOutputSize(w, h);
    // A quarter of that holds the curved shapes of a busy page, half those of the next one too.
    shapes_.setMaskBudget(std::size_t(w) * std::size_t(h) / 2);
    shapes_.setOutputSize(w, h);
  }
  if (upToDate()) return {};
  traceStep("render");
  revision_ = stage_.revision();
  lastMove_ = stage_.nextDueIn() < 0;
  rememberShownMatrices();
  FirstSights::prepare(stage_.top(), fit_.matrix(), *text_, shapes_, kTolerance);
  cairo_region_t* region = damage(w, h);
  const std::vector<cairo_rectangle_int_t> drawn = rectanglesOf(region);
  if (!drawn.empty()) drawBands(target, region);
  cairo_region_destroy(region);
  std::swap(shown_, next_);
  text_->endFrame();
  shapes_.endFrame();
  images_.endFrame();
  traceStep("drawn");
  return drawn;
}

void CairoRenderer::drawBands(BandTarget& target, const cairo_region_t* region) {
  const int rows = std::max(1, target.bandRows());
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(region, &extents);
  bands_.build(next_.items(), rows, extents.y, extents.y + extents.height);
  for (int top = extents.y / rows * rows; top < extents.y + extents.height; top += rows) {
    const cairo_rectangle_int_t rowsOfBand{0, top, width_, rows};
    cairo_region_t* band = cairo_region_copy(region);
    cairo_region_intersect_rectangle(band, &rowsOfBand);
    if (!cairo_region_is_empty(band)) {
      bands_.select(top);
      cairo_surface_t* surface = target.beginBand(top);
      if (hiddenPixels_ == HiddenPixels::Skipped) {
        double dx = 0, dy = 0;
        cairo_surface_get_device_offset(surface, &dx, &dy);
        cairo_rectangle_int_t within;
        cairo_region_get_extents(band, &within);
        occlusion_.build(next_, bands_.selected(), within, int(dx), int(dy));
      }
      drawRegion(surface, band);
      occlusion_.clear();
      target.endBand(rectanglesOf(band));
    }
    cairo_region_destroy(band);
  }
}

void CairoRenderer::drawRegion(cairo_surface_t* target, const cairo_region_t* region) {
  cairo_t* cr = cairo_create(target);
  cairo_set_tolerance(cr, kTolerance);
  for (const auto& r : rectanglesOf(region)) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
  const std::optional<std::size_t> cover = hiddenPixels_ == HiddenPixels::Skipped ? coverOf(region) : std::nullopt;
  hiddenBefore_ = cover.value_or(0);
  const Rect stage = fit_.stageArea();
  const cairo_rectangle_int_t px = pixelsOf(stage);
  const bool wholePixels = px.x == stage.left && px.y == stage.top && px.x + px.width == stage.right && px.y + px.height == stage.bottom;
  if (!cover) paintMargins(cr, region, stage, wholePixels);
  cairo_rectangle(cr, stage.left, stage.top, stage.width(), stage.height());
  cairo_clip(cr);
  std::optional<PixelCanvas> canvas;
  if (wholePixels) canvas.emplace(cr, target, region, px);
  canvas_ = canvas ? &*canvas : nullptr;
  if (!cover && canvas_) {
    canvas_->hide(occlusion_.belowAll());
    canvas_->fill(Color{1, 1, 1, 1}, 1, px.x, px.y, px.width, px.height);
  } else if (!cover) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  drawRange(cr, 0, next_.items().size(), 1, region);
  canvas_ = nullptr;
  canvas.reset();
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

// Black around the stage; a stage on whole pixels is not painted black first, since its white goes
// to the canvas beneath what hides it.
void CairoRenderer::paintMargins(cairo_t* cr, const cairo_region_t* region, const Rect& stage, bool wholePixels) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (!wholePixels) {
    cairo_paint(cr);
    return;
  }
  cairo_region_t* margins = cairo_region_copy(region);
  const cairo_rectangle_int_t px = pixelsOf(stage);
  cairo_region_subtract_rectangle(margins, &px);
  for (const auto& r : rectanglesOf(margins)) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
  cairo_region_destroy(margins);
}

bool CairoRenderer::prepareAhead() {
  if (width_ == 0) return false;  // the output's size is not known yet
  if (aheadRevision_ != stage_.revision()) {
    aheadRevision_ = stage_.revision();
    if (FramesAhead::Signature of = FramesAhead::signature(stage_); of != aheadOf_) {
      aheadOf_ = std::move(of);
      ahead_ = FramesAhead::of(stage_, fit_.matrix());
      aheadDone_ = 0;
      textsFull_ = shapesFull_ = false;
    }
  }
  // A painter whose budget is full makes nothing more ahead; the other goes on.
  while (aheadDone_ < ahead_.size()) {
    const FramesAhead::Graphic& g = ahead_[aheadDone_++];
    bool& full = g.text ? textsFull_ : shapesFull_;
    if (full) continue;
    full = !(g.text ? text_->prepare(*g.text, g.m) : shapes_.prepare(*g.shape, cairoMatrix(g.m), kTolerance));
    break;
  }
  if (aheadDone_ < ahead_.size() && !(textsFull_ && shapesFull_)) return true;
  ahead_ = {};  // done: only the signature is kept
  return false;
}

std::size_t CairoRenderer::masksMade() const { return text_->masksMade() + shapes_.masksMade(); }

// The last item painting all of `region` opaque, when the region lies within the stage (the margins
// stay black whatever the items paint).
std::optional<std::size_t> CairoRenderer::coverOf(const cairo_region_t* region) const {
  cairo_rectangle_int_t area;
  cairo_region_get_extents(region, &area);
  const Rect stage = fit_.stageArea();
  const bool inStage = std::ceil(stage.left) <= area.x && std::ceil(stage.top) <= area.y &&
                       std::floor(stage.right) >= area.x + area.width && std::floor(stage.bottom) >= area.y + area.height;
  return inStage ? next_.lastCovering(area) : std::nullopt;
}

// The pixels to draw: what differs from the frame shown, or everything.
cairo_region_t* CairoRenderer::damage(int width, int height) {
  next_.build(stage_, fit_.matrix(), *text_, images_);
  const cairo_rectangle_int_t all{0, 0, width, height};
  cairo_region_t* region = cairo_region_create();
  if (full_ || !DisplayList::diff(shown_, next_, region)) {
    cairo_region_destroy(region);
    region = cairo_region_create_rectangle(&all);
  }
  for (const auto& r : lost_) cairo_region_union_rectangle(region, &r);
  lost_.clear();
  takeDueSoftTexts(region);
  cairo_region_intersect_rectangle(region, &all);
  full_ = false;
  return region;
}

void CairoRenderer::rememberShownMatrices() {
  shownMatrices_.clear();
  for (const DisplayItem& item : shown_.items()) {
    if ((item.kind == NodeKind::Text || item.kind == NodeKind::Shape) && !item.box.empty()) shownMatrices_.emplace(item.node, item.m);
  }
}

// Turned or scaled since the frame shown; moved only is not moving, its masks still fit.
bool CairoRenderer::moving(const DisplayItem& item) const {
  const auto it = shownMatrices_.find(item.node);
  if (it == shownMatrices_.end()) return false;
  const Matrix& was = it->second;
  return was.a != item.m.a || was.b != item.m.b || was.c != item.m.c || was.d != item.m.d;
}

// Soft texts that kept still long enough are drawn again, sharp; all of them once nothing more will
// move, with the animation's last frame rather than in a frame of their own after it.
void CairoRenderer::takeDueSoftTexts(cairo_region_t* region) {
  std::erase_if(soft_, [&](const auto& e) {
    if (!lastMove_ && e.second.movedAt + kSharpenAfterMs > stage_.now()) return false;
    cairo_region_union_rectangle(region, &e.second.pixels);
    return true;
  });
}

// Shown in the frame before at exactly this place: a shape seen once, or gliding to a new place within
// a pixel every frame, would only fill the cache with masks never used again.
bool CairoRenderer::stillSinceShown(const DisplayItem& item) const {
  const auto it = shownMatrices_.find(item.node);
  return it != shownMatrices_.end() && it->second == item.m;
}

// Drawn soft while moving and for a moment after, unless this is the last move; notes where it was
// drawn.
bool CairoRenderer::soft(const DisplayItem& item) {
  const bool now = moving(item) && !lastMove_;
  const auto it = soft_.find(item.node);
  if (!now && it == soft_.end()) return false;
  const cairo_rectangle_int_t pixels = pixelsOf(item.box);
  if (it == soft_.end())
    soft_.emplace(item.node, SoftText{pixels, stage_.now()});
  else
    it->second = {pixels, now ? stage_.now() : it->second.movedAt};
  return true;
}

void CairoRenderer::drawRange(cairo_t* cr, std::size_t from, std::size_t to, double alpha, const cairo_region_t* clip) {
  for (std::size_t i = bands_.next(from); i < to; i = bands_.next(next_.items()[i].end)) {
    const DisplayItem& item = next_.items()[i];
    if (item.end > hiddenBefore_ && touches(clip, item.subtreeBox) &&
        !occlusion_.hides(occlusion_.belowSubtree(item.end), item.subtreeBox))
      drawItem(cr, item, alpha, clip);
  }
}

void CairoRenderer::drawItem(cairo_t* cr, const DisplayItem& item, double alpha, const cairo_region_t* clip) {
  const std::size_t self = std::size_t(&item - next_.items().data());
  if (!item.group) {
    if (self >= hiddenBefore_) drawOwn(cr, item, alpha * item.alpha);
    drawRange(cr, self + 1, item.end, alpha * item.alpha, clip);
    return;
  }
  // The group covers the subtree's pixels only, so its size follows the subtree, not the output.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  const cairo_rectangle_int_t px = pixelsOf(item.subtreeBox);
  cairo_rectangle(cr, px.x, px.y, px.width, px.height);
  cairo_clip(cr);
  cairo_push_group(cr);
  drawOwn(cr, item, 1);
  drawRange(cr, self + 1, item.end, 1, clip);
  cairo_pattern_t* group = cairo_pop_group(cr);
  adjustColours(group, item.brightness, alpha * item.alpha);
  cairo_set_source(cr, group);
  cairo_paint(cr);
  cairo_pattern_destroy(group);
  cairo_restore(cr);
}

void CairoRenderer::drawOwn(cairo_t* cr, const DisplayItem& item, double alpha) {
  if (item.box.empty()) return;
  const pixman_region32_t* hidden = occlusion_.belowOwn(std::size_t(&item - next_.items().data()));
  if (occlusion_.hides(hidden, item.box)) return;
  if (canvas_) canvas_->hide(hidden);
  cairo_save(cr);
  setMatrix(cr, item.m);
  switch (item.kind) {
    case NodeKind::Shape: shapes_.draw(cr, static_cast<const ShapeNode*>(item.node)->spec(), alpha, stillSinceShown(item)); break;
    case NodeKind::Image: {
      const ImageSpec& spec = static_cast<const ImageNode*>(item.node)->spec();
      const auto local = images_.localBox(spec);
      // Decoded at the pixels it covers on the screen, so a large photo shown small takes little memory.
      const PictureSize drawn{std::llround(std::ceil(local ? local->width() * std::hypot(item.m.a, item.m.b) : 0)),
                              std::llround(std::ceil(local ? local->height() * std::hypot(item.m.c, item.m.d) : 0))};
      if (cairo_surface_t* img = local ? images_.get(spec.source, drawn) : nullptr) drawImage(cr, img, *local, alpha, width_, height_);
      break;
    }
    case NodeKind::Text: {
      const auto* field = static_cast<const TextField*>(item.node);
      const TextPainter::Editing editing{field->caret(), field->anchor()};
      text_->draw(cr, field->spec(), alpha, item.focused ? &editing : nullptr, soft(item));
      break;
    }
    case NodeKind::Clip:
    case NodeKind::Container: break;
  }
  cairo_restore(cr);
}

// Every colour channel times (1 + brightness), then every channel times the opacity. Done here rather
// than by cairo's paint with alpha, whose rounding depends on the shape of the clip: a group must
// give the same pixels in a redraw of a few changed pixels as in a full one.
void CairoRenderer::adjustColours(cairo_pattern_t* group, double brightness, double opacity) {
  cairo_surface_t* s = nullptr;
  if (cairo_pattern_get_surface(group, &s) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
    return;
  const auto bright = std::uint32_t(std::lround(std::max(0.0, 1 + brightness) * 256));
  const auto alpha = std::uint32_t(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
  if (bright == 256 && alpha == 256) return;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      if (p == 0) continue;
      const std::uint32_t a = p >> 24;
      const auto channel = [&](int shift) {
        const std::uint32_t c = std::min(a, (((p >> shift) & 0xFF) * bright + 128) >> 8);
        return ((c * alpha + 128) >> 8) << shift;
      };
      row[x] = (((a * alpha + 128) >> 8) << 24) | channel(16) | channel(8) | channel(0);
    }
  }
  cairo_surface_mark_dirty(s);
}

}  // namespace ebook
