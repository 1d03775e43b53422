#include "desktop/TextPainter.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "desktop/LeastRecent.hpp"
#include "platform/Hash.hpp"
#include "platform/Utf8.hpp"

namespace ebook {

namespace {
// Layouts of the last screens shown; older ones are made again when needed.
constexpr std::size_t kLayoutLimit = 512;
constexpr double kStepsPerOctave = 4;
constexpr double kMaxSteps = 3 * kStepsPerOctave;  // moving texts are rasterised at 8x at most
constexpr double kMinStretch = 1.0 / 64;
constexpr int kMaskPad = 2;
constexpr const char* kFallbackFamily = "DejaVu Sans";

Rect fromPango(const PangoRectangle& r) {
  return Rect::ofSize(double(r.x) / PANGO_SCALE, double(r.y) / PANGO_SCALE, double(r.width) / PANGO_SCALE,
                      double(r.height) / PANGO_SCALE);
}

Rect translated(Rect r, Point by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

std::uint64_t mixHash(std::uint64_t h, std::uint64_t v) { return hashMix(h, v); }

std::uint64_t hashColor(std::uint64_t h, const std::optional<Color>& c) {
  if (!c) return mixHash(h, 1);
  for (double v : {c->r, c->g, c->b, c->a}) h = mixHash(h, std::hash<double>{}(v));
  return h;
}

void setSource(cairo_t* cr, const Color& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha); }

// The scale of the mask a moving text is drawn from: the transform's largest stretch rounded up to a
// quarter octave, so that a zoom or a turn reuses a few masks and only ever shrinks them; none when the
// text is squashed to nothing.
double stretchedMaskScale(const cairo_matrix_t& m) {
  const double half = (m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy) / 2;
  const double det = m.xx * m.yy - m.xy * m.yx;
  const double stretch = std::sqrt(half + std::sqrt(std::max(0.0, half * half - det * det)));
  if (!(stretch > kMinStretch)) return 0;
  return std::exp2(std::min(std::ceil(std::log2(stretch) * kStepsPerOctave), kMaxSteps) / kStepsPerOctave);
}

std::size_t byteIndex(const std::string& s, std::size_t codePoint) { return utf8::byteOffset(s, codePoint); }
}  // namespace

struct TextPainter::Layout {
  PangoLayout* layout = nullptr;
  Rect logical;  // in layout space
  Rect ink;
  std::uint64_t lastUse = 0;
  ~Layout() {
    if (layout) g_object_unref(layout);
  }
};

struct TextPainter::Mask {
  cairo_surface_t* surface = nullptr;
  int x0 = 0, y0 = 0;  // device offset of the mask's top-left from the layout origin
  std::size_t bytes = 0;
  std::uint64_t lastUse = 0;
  ~Mask() {
    if (surface) cairo_surface_destroy(surface);
  }
};

TextPainter::TextPainter() {
  PangoFontMap* fonts = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(fonts);
  g_object_unref(fonts);
  // Unhinted metrics and unrounded positions keep a layout the same at every scale, so the box the
  // stage measures is the box drawn at any window size.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

TextPainter::~TextPainter() {
  masks_.clear();
  layouts_.clear();
  g_object_unref(context_);
}

std::string TextPainter::keyOf(const TextSpec& spec) {
  const TextStyle& s = spec.style;
  std::string key = spec.value;
  key += '\0';
  key += s.font + '\0' + std::to_string(s.size) + (s.bold ? "b" : "n") + std::to_string(int(s.align)) + ' ' +
         std::to_string(s.wrapWidth) + ' ' + std::to_string(s.lineSpacing) + (spec.input ? "i" : "s");
  return key;
}

std::uint64_t TextPainter::lookOf(const TextSpec& spec) {
  std::uint64_t h = std::hash<std::string>{}(keyOf(spec));
  for (double v : {spec.origin.x, spec.origin.y, spec.height}) h = mixHash(h, std::hash<double>{}(v));
  h = hashColor(h, spec.style.color);
  h = hashColor(h, spec.boxFill);
  return hashColor(h, spec.boxStroke);
}

TextPainter::Layout& TextPainter::layout(const TextSpec& spec) {
  const std::string key = keyOf(spec);
  std::unique_ptr<Layout>& slot = layouts_[key];
  if (!slot) {
    slot = std::make_unique<Layout>();
    PangoLayout* l = pango_layout_new(context_);
    pango_layout_set_text(l, spec.value.c_str(), int(spec.value.size()));
    const TextStyle& s = spec.style;
    PangoFontDescription* font = pango_font_description_new();
    const std::string family = (s.font.empty() ? std::string("Andika") : s.font) + "," + kFallbackFamily;
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_absolute_size(font, s.size * PANGO_SCALE);
    pango_font_description_set_weight(font, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(l, font);
    pango_font_description_free(font);
    if (!spec.input && s.wrapWidth > 0) {
      pango_layout_set_width(l, int(s.wrapWidth * PANGO_SCALE));
      pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(l, spec.input || s.align == Align::Left ? PANGO_ALIGN_LEFT
                                  : s.align == Align::Center           ? PANGO_ALIGN_CENTER
                                                                       : PANGO_ALIGN_RIGHT);
    if (s.lineSpacing > 0 && s.lineSpacing != 1) pango_layout_set_line_spacing(l, float(s.lineSpacing));
    PangoRectangle ink, logical;
    pango_layout_get_extents(l, &ink, &logical);
    slot->layout = l;
    slot->ink = fromPango(ink);
    slot->logical = fromPango(logical);
  }
  slot->lastUse = frame_;
  return *slot;
}

Point TextPainter::layoutOrigin(const TextSpec& spec, const Layout& l) const {
  if (spec.input) {
    const double free = spec.height - l.logical.height();
    return {spec.origin.x + kInputPadding, spec.origin.y + free / 2};
  }
  if (spec.style.wrapWidth > 0 || spec.style.align == Align::Left) return spec.origin;
  // Without a width the origin is the top centre (or the top right) of the text.
  const double shift = spec.style.align == Align::Center ? l.logical.right / 2 : l.logical.right;
  return {spec.origin.x - shift, spec.origin.y};
}

Rect TextPainter::measure(const TextSpec& spec) {
  if (spec.input) return Rect::ofSize(spec.origin.x, spec.origin.y, spec.style.wrapWidth, spec.height);
  const Layout& l = layout(spec);
  return translated(l.logical, layoutOrigin(spec, l));
}

Rect TextPainter::paintBox(const TextSpec& spec) {
  const Layout& l = layout(spec);
  const Point at = layoutOrigin(spec, l);
  Rect box = translated(l.ink.unite(l.logical), at);
  if (spec.input) box = box.unite(measure(spec));
  const double pad = 1 + spec.style.size / 8;
  return {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
}

void TextPainter::draw(cairo_t* cr, const TextSpec& spec, double alpha, const Editing* editing, bool moving) {
  const Layout& l = layout(spec);
  if (!spec.input) {
    drawText(cr, spec, l, alpha, moving);
    return;
  }
  const Rect box = measure(spec);
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
  if (spec.boxFill) {
    setSource(cr, *spec.boxFill, alpha);
    cairo_fill_preserve(cr);
  }
  if (spec.boxStroke) {
    setSource(cr, *spec.boxStroke, alpha);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke_preserve(cr);
  }
  cairo_clip(cr);
  if (editing) drawSelection(cr, spec, l, *editing, alpha);
  drawText(cr, spec, l, alpha, moving);
  if (editing) drawCaret(cr, spec, l, editing->caret, alpha);
  cairo_restore(cr);
}

void TextPainter::drawText(cairo_t* cr, const TextSpec& spec, const Layout& l, double alpha, bool moving) {
  if (spec.value.empty()) return;
  const Point at = layoutOrigin(spec, l);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  setSource(cr, spec.style.color, alpha);
  if (moving) {
    drawStretched(cr, keyOf(spec), l, at, m);
    return;
  }
  const bool uniform = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.xx == m.yy;
  if (!uniform) {
    cairo_move_to(cr, at.x, at.y);
    pango_cairo_show_layout(cr, l.layout);
    return;
  }
  double x = at.x, y = at.y;
  cairo_user_to_device(cr, &x, &y);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  if (const Mask* k = maskOnSecondSight(keyOf(spec), l, m.xx)) {
    cairo_mask_surface(cr, k->surface, std::round(x) + k->x0, std::round(y) + k->y0);
  } else {
    // Drawn as its mask would be, on the same whole pixel, so the later frames match this one.
    cairo_translate(cr, std::round(x), std::round(y));
    cairo_scale(cr, m.xx, m.xx);
    pango_cairo_show_layout(cr, l.layout);
  }
  cairo_restore(cr);
}

// A text seen once (most of a new page) costs less drawn straight; one drawn again gets a mask.
const TextPainter::Mask* TextPainter::maskOnSecondSight(const std::string& key, const Layout& l, double scale) {
  const std::string id = key + '\0' + std::to_string(scale);
  if (masks_.contains(id) || !seenOnce_.insert(id).second) return &mask(key, l, scale, false);
  return nullptr;
}

void TextPainter::drawStretched(cairo_t* cr, const std::string& key, const Layout& l, Point at,
                                const cairo_matrix_t& m) {
  const double scale = stretchedMaskScale(m);
  if (scale <= 0) return;
  // Filled as outlines: glyph images of a passing scale would stay in cairo's glyph caches.
  const Mask& k = mask(key, l, scale, true);
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(k.surface);
  cairo_matrix_t origin;
  cairo_matrix_init_translate(&origin, -k.x0, -k.y0);
  cairo_pattern_set_matrix(p, &origin);
  // It shrinks by a fifth at most: bilinear is as good as finer filters, and cheaper.
  cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
  cairo_mask(cr, p);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

const TextPainter::Mask& TextPainter::mask(const std::string& key, const Layout& l, double scale, bool outlines) {
  std::unique_ptr<Mask>& slot = masks_[key + '\0' + std::to_string(scale)];
  if (!slot) {
    slot = std::make_unique<Mask>();
    slot->x0 = int(std::floor(l.ink.left * scale)) - kMaskPad;
    slot->y0 = int(std::floor(l.ink.top * scale)) - kMaskPad;
    const int w = int(std::ceil(l.ink.right * scale)) + kMaskPad - slot->x0;
    const int h = int(std::ceil(l.ink.bottom * scale)) + kMaskPad - slot->y0;
    slot->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1));
    cairo_t* m = cairo_create(slot->surface);
    cairo_translate(m, -slot->x0, -slot->y0);
    cairo_scale(m, scale, scale);
    if (outlines) {
      pango_cairo_layout_path(m, l.layout);
      cairo_fill(m);
    } else {
      pango_cairo_show_layout(m, l.layout);
    }
    cairo_destroy(m);
    slot->bytes = std::size_t(cairo_image_surface_get_stride(slot->surface)) * std::size_t(std::max(h, 1));
    maskBytes_ += slot->bytes;
  }
  slot->lastUse = frame_;
  return *slot;
}

void TextPainter::drawCaret(cairo_t* cr, const TextSpec& spec, const Layout& l, std::size_t caret, double alpha) {
  PangoRectangle pos;
  pango_layout_get_cursor_pos(l.layout, int(byteIndex(spec.value, caret)), &pos, nullptr);
  const Rect r = translated(fromPango(pos), layoutOrigin(spec, l));
  setSource(cr, spec.style.color, alpha);
  cairo_set_line_width(cr, std::max(1.5, spec.style.size / 16));
  cairo_move_to(cr, r.left, r.top);
  cairo_line_to(cr, r.left, r.bottom);
  cairo_stroke(cr);
}

// A pale band behind the selected characters, the height of the caret.
void TextPainter::drawSelection(cairo_t* cr, const TextSpec& spec, const Layout& l, const Editing& editing,
                                double alpha) {
  if (editing.caret == editing.anchor) return;
  PangoRectangle from, to;
  pango_layout_get_cursor_pos(l.layout, int(byteIndex(spec.value, std::min(editing.caret, editing.anchor))), &from, nullptr);
  pango_layout_get_cursor_pos(l.layout, int(byteIndex(spec.value, std::max(editing.caret, editing.anchor))), &to, nullptr);
  const Rect a = translated(fromPango(from), layoutOrigin(spec, l)), b = translated(fromPango(to), layoutOrigin(spec, l));
  cairo_set_source_rgba(cr, 0.55, 0.75, 1.0, 0.6 * alpha);
  cairo_rectangle(cr, a.left, a.top, b.left - a.left, a.height());
  cairo_fill(cr);
}

void TextPainter::endFrame() {
  if (seenOnce_.size() > kLayoutLimit) seenOnce_.clear();
  if (maskBytes_ > maskBudget_)
    dropLeastRecent(masks_, frame_, [this] { return maskBytes_ <= maskBudget_ * 3 / 4; },
                    [this](const Mask& m) { maskBytes_ -= m.bytes; });
  if (layouts_.size() > kLayoutLimit)
    dropLeastRecent(layouts_, frame_, [this] { return layouts_.size() <= kLayoutLimit * 3 / 4; }, [](const Layout&) {});
  ++frame_;
}

}  // namespace ebook
