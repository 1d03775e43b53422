#include "desktop/TextPainter.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "desktop/CairoMatrix.hpp"
#include "desktop/HeldFonts.hpp"
#include "desktop/LeastRecent.hpp"
#include "desktop/PixelBoxes.hpp"
#include "desktop/PixelCanvas.hpp"
#include "desktop/RowWindows.hpp"
#include "platform/Hash.hpp"
#include "platform/TextOrigin.hpp"
#include "platform/Utf8.hpp"

namespace ebook {

namespace {
// Layouts of the screen shown and the pages drawn ahead, a little over what the busiest of them takes
// (about 300 kB, some 260 layouts); those of pages left behind are made again when needed.
constexpr std::size_t kLayoutBudget = std::size_t(320) << 10;
// Texts drawn once, kept to know the second sight.
constexpr std::size_t kSeenOnceLimit = 512;
constexpr double kStepsPerOctave = 4;
constexpr double kMaxSteps = 3 * kStepsPerOctave;  // moving texts are rasterised at 8x at most
constexpr double kMinStretch = 1.0 / 64;
constexpr int kMaskPad = 2;
constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr double kFieldLineWidth = 1.5;
constexpr Color kSelectionColor{0.55, 0.75, 1.0, 0.6};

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

// About what a layout holds on the heap, measured on the book's texts with the C library's counters:
// Pango's lines, items and glyphs, some 30 bytes a character, and its key.
std::size_t layoutBytes(const TextSpec& spec, const std::string& key) { return 512 + 32 * spec.value.size() + key.size(); }

template <class T>
void appendBytes(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
}  // namespace

struct TextPainter::Layout {
  PangoLayout* layout = nullptr;
  Rect logical;  // in layout space
  Rect ink;
  std::uint64_t lastUse = 0;
  std::size_t bytes = 0;
  mutable HeldFonts fonts;  // its glyphs' fonts, at the scales its masks were made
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

TextPainter::TextPainter(std::size_t contexts) : threads_(contexts), facesOfContext_(threads_.contexts()) {}

TextPainter::~TextPainter() {
  firstSights_.clear();
  masks_.clear();
  layouts_.clear();
}

// Taken several times a frame for every text shown: numbers go in as their bytes, not as decimals.
std::string TextPainter::keyOf(const TextSpec& spec) {
  const TextStyle& s = spec.style;
  std::string key;
  key.reserve(spec.value.size() + s.font.size() + 2 + 3 * sizeof(double) + 3);
  key += spec.value;
  key += '\0';
  key += s.font;
  key += '\0';
  appendBytes(key, s.size);
  appendBytes(key, s.bold);
  appendBytes(key, s.align);
  appendBytes(key, s.wrapWidth);
  appendBytes(key, s.lineSpacing);
  appendBytes(key, spec.input);
  return key;
}

std::string TextPainter::maskId(const std::string& key, double scale) {
  std::string id = key;
  id += '\0';
  appendBytes(id, scale);
  return id;
}

std::uint64_t TextPainter::lookOf(const TextSpec& spec) {
  std::uint64_t h = std::hash<std::string>{}(keyOf(spec));
  for (double v : {spec.origin.x, spec.origin.y, spec.height}) h = mixHash(h, std::hash<double>{}(v));
  h = hashColor(h, spec.style.color);
  h = hashColor(h, spec.boxFill);
  return hashColor(h, spec.boxStroke);
}

namespace {
// What decides the font file a text is drawn from. Each context maps the files of the fonts it
// loaded (harfbuzz's copy, counted in the process's memory once for every font map), so a file is
// left to one context: its faces' sizes are matched and loaded there.
std::string faceOf(const TextStyle& s) {
  std::string face = s.font;
  face += '\0';
  appendBytes(face, s.bold);
  return face;
}
}  // namespace

// The context that lays out the text's font: the one that loaded it, or for a font not met yet the
// one with the least to do (`load`, by context).
std::size_t TextPainter::contextFor(const TextSpec& spec, const std::vector<std::size_t>& load) {
  const auto [at, added] = contextOfFace_.try_emplace(faceOf(spec.style), 0);
  if (added) {
    at->second = std::size_t(std::min_element(load.begin(), load.end()) - load.begin());
    ++facesOfContext_[at->second];
  }
  return at->second;
}

std::unique_ptr<TextPainter::Layout> TextPainter::newLayout(PangoContext* context, const TextSpec& spec, const std::string& key) {
  auto made = std::make_unique<Layout>();
  PangoLayout* l = pango_layout_new(context);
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
  made->layout = l;
  made->ink = fromPango(ink);
  made->logical = fromPango(logical);
  made->bytes = layoutBytes(spec, key);
  return made;
}

TextPainter::Layout& TextPainter::keep(const std::string& key, std::unique_ptr<Layout> made) {
  std::unique_ptr<Layout>& slot = layouts_[key];
  layoutBytes_ += made->bytes;
  slot = std::move(made);
  return *slot;
}

TextPainter::Layout& TextPainter::layout(const TextSpec& spec) {
  const std::string key = keyOf(spec);
  auto found = layouts_.find(key);
  Layout& l = found != layouts_.end() ? *found->second
                                      : keep(key, newLayout(threads_.context(contextFor(spec, facesOfContext_)), spec, key));
  l.lastUse = frame_;
  return l;
}

struct TextPainter::FirstSight {
  const TextSpec* spec = nullptr;
  std::string key;
  double scale = 0;  // of the mask to make; 0: none
  std::unique_ptr<Layout> layout;
  std::unique_ptr<Mask> mask;
};

void TextPainter::layOutFirstSights(const std::vector<ShownGraphics::Shown<TextSpec>>& texts,
                                    const std::function<void()>& alongside) {
  std::vector<std::vector<FirstSight>> byContext(threads_.contexts());
  std::vector<std::size_t> load(threads_.contexts());
  std::unordered_set<std::string> queued;
  for (const ShownGraphics::Shown<TextSpec>& t : texts) {
    if (t.spec->value.empty() && !t.spec->input) continue;  // nothing to lay out
    std::string key = keyOf(*t.spec);
    if (layouts_.contains(key) || !queued.insert(key).second) continue;
    const bool masked = !t.spec->input && uniform(t.m.a, t.m.b, t.m.c, t.m.d);
    const std::size_t c = contextFor(*t.spec, load);
    ++load[c];
    byContext[c].push_back({t.spec, std::move(key), masked ? t.m.a : 0, nullptr, nullptr});
  }
  const auto layOut = [&](std::size_t c) {
    for (FirstSight& f : byContext[c]) {
      f.layout = newLayout(threads_.context(c), *f.spec, f.key);
      if (f.scale > 0 && !largerThanOutput(maskArea(*f.layout, f.scale)))
        f.mask = rasterise(*f.layout, f.scale, false, maskArea(*f.layout, f.scale));
    }
  };
  if (alongside || queued.size() > 1) {
    threads_.runEach([&](std::size_t c) {
      layOut(c);
      if (alongside) alongside();
    });
  } else {
    for (std::size_t c = 0; c < byContext.size(); ++c) layOut(c);  // one text: not worth waking threads
  }
  for (auto& made : byContext)
    for (FirstSight& f : made) {
      if (f.mask) {
        ++masksMade_;
        firstSights_[maskId(f.key, f.scale)] = std::move(f.mask);
      }
      keep(f.key, std::move(f.layout)).lastUse = frame_;
    }
}

bool TextPainter::laidOut(const std::vector<ShownGraphics::Shown<TextSpec>>& texts) const {
  return std::all_of(texts.begin(), texts.end(), [&](const ShownGraphics::Shown<TextSpec>& t) {
    return (t.spec->value.empty() && !t.spec->input) || layouts_.contains(keyOf(*t.spec));
  });
}

std::unique_ptr<TextPainter::Mask> TextPainter::takeFirstSight(const std::string& id) {
  auto found = firstSights_.find(id);
  if (found == firstSights_.end()) return nullptr;
  std::unique_ptr<Mask> k = std::move(found->second);
  firstSights_.erase(found);
  return k;
}

Point TextPainter::layoutOrigin(const TextSpec& spec, const Layout& l) const { return textLayoutOrigin(spec, l.logical); }

Rect TextPainter::measure(const TextSpec& spec) {
  if (spec.input) return inputFieldBox(spec);
  const Layout& l = layout(spec);
  return translated(l.logical, layoutOrigin(spec, l));
}

Rect TextPainter::inkBox(const TextSpec& spec) {
  const Layout& l = layout(spec);
  return translated(l.ink, layoutOrigin(spec, l));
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
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double h = kFieldLineWidth / 2;
  const Rect inner{box.left + h, box.top + h, box.right - h, box.bottom - h};
  if (m.xy == 0 && m.yx == 0) {
    if (spec.boxFill) paintBoxes(cr, m, *spec.boxFill, alpha, box, {});
    if (spec.boxStroke) paintBoxes(cr, m, *spec.boxStroke, alpha, {box.left - h, box.top - h, box.right + h, box.bottom + h}, inner);
    // Clipped to the whole pixels within the box, a clip that does not shade what it cuts.
    const Rect px = matrixOf(m).apply(box);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::ceil(px.left), std::ceil(px.top), std::floor(px.right) - std::ceil(px.left),
                    std::floor(px.bottom) - std::ceil(px.top));
    cairo_set_matrix(cr, &m);
  } else {
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    if (spec.boxFill) {
      setSource(cr, *spec.boxFill, alpha);
      cairo_fill_preserve(cr);
    }
    if (spec.boxStroke) {
      setSource(cr, *spec.boxStroke, alpha);
      cairo_set_line_width(cr, kFieldLineWidth);
      cairo_stroke_preserve(cr);
    }
  }
  cairo_clip(cr);
  if (editing) drawSelection(cr, spec, l, *editing, alpha);
  drawText(cr, spec, l, alpha, moving);
  if (editing) drawCaret(cr, spec, l, editing->caret, alpha);
  cairo_restore(cr);
}

// Every text is composited from a coverage mask: glyphs drawn straight are shaded a little
// differently wherever a clip cuts them, and a redraw of a few changed pixels must match a full one.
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
  if (!uniform(m.xx, m.yx, m.xy, m.yy)) {
    drawTurned(cr, l, at, m);
    return;
  }
  double x = at.x, y = at.y;
  cairo_user_to_device(cr, &x, &y);
  const int px = int(std::round(x)), py = int(std::round(y));
  std::unique_ptr<Mask> once;
  const MaskArea whole = maskArea(l, m.xx);
  // A text larger than the output (a very long one) gets a mask of the part the output shows, never kept.
  const Mask& k = largerThanOutput(whole) ? *(once = makeMask(l, m.xx, false, visiblePart(whole, px, py)))
                       : maskOnSecondSight(keyOf(spec), l, m.xx, once);
  if (PixelCanvas* canvas = PixelCanvas::of(cr)) {
    canvas->mask(spec.style.color, alpha, k.surface, px + k.x0, py + k.y0);
    return;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, k.surface, px + k.x0, py + k.y0);
  cairo_restore(cr);
}

bool TextPainter::prepare(const TextSpec& spec, const Matrix& m) {
  if (!roomAhead(masks_, frame_, maskBytes_, maskBudget_)) return false;
  const Layout& l = layout(spec);  // also what the stage measures as it builds the text
  if (spec.input || spec.value.empty() || !uniform(m.a, m.b, m.c, m.d)) return true;
  if (!largerThanOutput(maskArea(l, m.a))) mask(keyOf(spec), l, m.a, false);
  return true;
}

// Scaled alike across and down, not turned: drawn from a mask of its scale.
bool TextPainter::uniform(double xx, double yx, double xy, double yy) { return xy == 0 && yx == 0 && xx > 0 && xx == yy; }

bool TextPainter::largerThanOutput(const MaskArea& a) const {
  return double(a.width) * a.height > double(outputWidth_) * outputHeight_;
}

// The pixels of a mask of the layout at `scale`, from the layout origin.
TextPainter::MaskArea TextPainter::maskArea(const Layout& l, double scale) {
  MaskArea a;
  a.x0 = int(std::floor(l.ink.left * scale)) - kMaskPad;
  a.y0 = int(std::floor(l.ink.top * scale)) - kMaskPad;
  a.width = std::max(1, int(std::ceil(l.ink.right * scale)) + kMaskPad - a.x0);
  a.height = std::max(1, int(std::ceil(l.ink.bottom * scale)) + kMaskPad - a.y0);
  return a;
}

// The part of `whole` that falls on the output with the layout origin on output pixel (x, y).
TextPainter::MaskArea TextPainter::visiblePart(const MaskArea& whole, int x, int y) const {
  const int left = std::max(whole.x0, -x), top = std::max(whole.y0, -y);
  const int right = std::min(whole.x0 + whole.width, outputWidth_ - x), bottom = std::min(whole.y0 + whole.height, outputHeight_ - y);
  return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

// A text seen once (most of a new page) does not keep its mask; one drawn again does.
const TextPainter::Mask& TextPainter::maskOnSecondSight(const std::string& key, const Layout& l, double scale,
                                                        std::unique_ptr<Mask>& once) {
  const std::string id = maskId(key, scale);
  if (masks_.contains(id) || !seenOnce_.insert(id).second) return mask(key, l, scale, false);
  if (const auto made = firstSights_.find(id); made != firstSights_.end()) return *made->second;  // kept if drawn again
  once = makeMask(l, scale, false, maskArea(l, scale));
  return *once;
}

// Drawn through temporary masks over whole rows of the output (see RowWindows.hpp).
void TextPainter::throughRows(cairo_t* cr, const Rect& box, const std::function<void(cairo_t*)>& paint) const {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (const RowWindow& w : rowWindows(cr, box, outputWidth_, outputHeight_)) {
    cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, w.width, w.height);
    cairo_t* c = cairo_create(coverage);
    cairo_translate(c, -w.left, -w.top);
    paint(c);
    cairo_destroy(c);
    cairo_mask_surface(cr, coverage, w.left, w.top);
    cairo_surface_destroy(coverage);
  }
  cairo_restore(cr);
}

// A turned or unevenly scaled text that keeps still is drawn sharp, its glyphs rasterised at its matrix.
void TextPainter::drawTurned(cairo_t* cr, const Layout& l, Point at, const cairo_matrix_t& m) const {
  const Rect ink = translated(l.ink, at);
  const Rect box = matrixOf(m).apply(Rect{ink.left - 1, ink.top - 1, ink.right + 1, ink.bottom + 1});
  throughRows(cr, box, [&](cairo_t* c) {
    cairo_transform(c, &m);
    cairo_move_to(c, at.x, at.y);
    pango_cairo_show_layout(c, l.layout);
    l.fonts.hold(c, l.layout);
  });
}

void TextPainter::drawStretched(cairo_t* cr, const std::string& key, const Layout& l, Point at,
                                const cairo_matrix_t& m) {
  const double scale = stretchedMaskScale(m);
  if (scale <= 0) return;
  const MaskArea whole = maskArea(l, scale);
  if (largerThanOutput(whole)) {
    drawTurned(cr, l, at, m);  // too large to keep a mask of
    return;
  }
  // Filled as outlines: glyph images of a passing scale would stay in cairo's glyph caches.
  const Mask& k = mask(key, l, scale, true);
  cairo_matrix_t place = m;  // the mask's pixels to output pixels
  cairo_matrix_translate(&place, at.x, at.y);
  cairo_matrix_scale(&place, 1 / scale, 1 / scale);
  cairo_matrix_translate(&place, k.x0, k.y0);
  const Rect maskBox = Rect::ofSize(0, 0, cairo_image_surface_get_width(k.surface), cairo_image_surface_get_height(k.surface));
  throughRows(cr, matrixOf(place).apply(maskBox), [&](cairo_t* c) {
    cairo_transform(c, &place);
    cairo_set_source_surface(c, k.surface, 0, 0);
    // It shrinks by a fifth at most: bilinear is as good as finer filters, and cheaper.
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
    cairo_paint(c);
  });
}

std::unique_ptr<TextPainter::Mask> TextPainter::makeMask(const Layout& l, double scale, bool outlines,
                                                        const MaskArea& area) const {
  ++masksMade_;
  return rasterise(l, scale, outlines, area);
}

std::unique_ptr<TextPainter::Mask> TextPainter::rasterise(const Layout& l, double scale, bool outlines, const MaskArea& area) {
  auto k = std::make_unique<Mask>();
  k->x0 = area.x0;
  k->y0 = area.y0;
  k->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, area.width, area.height);
  cairo_t* m = cairo_create(k->surface);
  cairo_translate(m, -k->x0, -k->y0);
  cairo_scale(m, scale, scale);
  if (outlines) {
    pango_cairo_layout_path(m, l.layout);
    cairo_fill(m);
  } else {
    pango_cairo_show_layout(m, l.layout);
  }
  l.fonts.hold(m, l.layout);
  cairo_destroy(m);
  k->bytes = std::size_t(cairo_image_surface_get_stride(k->surface)) * std::size_t(area.height);
  return k;
}

const TextPainter::Mask& TextPainter::mask(const std::string& key, const Layout& l, double scale, bool outlines) {
  const std::string id = maskId(key, scale);
  std::unique_ptr<Mask>& slot = masks_[id];
  if (!slot) {
    if (!outlines) slot = takeFirstSight(id);
    if (!slot) slot = makeMask(l, scale, outlines, maskArea(l, scale));
    maskBytes_ += slot->bytes;
  }
  slot->lastUse = frame_;
  return *slot;
}

void TextPainter::drawCaret(cairo_t* cr, const TextSpec& spec, const Layout& l, std::size_t caret, double alpha) {
  PangoRectangle pos;
  pango_layout_get_cursor_pos(l.layout, int(byteIndex(spec.value, caret)), &pos, nullptr);
  const Rect r = translated(fromPango(pos), layoutOrigin(spec, l));
  const double half = std::max(1.5, spec.style.size / 16) / 2;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (paintBoxes(cr, m, spec.style.color, alpha, {r.left - half, r.top, r.left + half, r.bottom}, {})) return;
  setSource(cr, spec.style.color, alpha);
  cairo_set_line_width(cr, 2 * half);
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
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const Rect band{std::min(a.left, b.left), a.top, std::max(a.left, b.left), a.bottom};
  if (paintBoxes(cr, m, kSelectionColor, alpha, band, {})) return;
  setSource(cr, kSelectionColor, alpha);
  cairo_rectangle(cr, band.left, band.top, band.width(), band.height());
  cairo_fill(cr);
}

void TextPainter::letGoOfGlyphs() {
  for (auto& [key, l] : layouts_) l->fonts.clear();
}

void TextPainter::endFrame() {
  firstSights_.clear();
  if (seenOnce_.size() > kSeenOnceLimit) seenOnce_.clear();
  trimToBudget(masks_, frame_, maskBytes_, maskBudget_);
  trimToBudget(layouts_, frame_, layoutBytes_, kLayoutBudget);
  ++frame_;
}

}  // namespace ebook
