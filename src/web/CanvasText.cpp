#include "web/CanvasText.hpp"

#include "platform/Stage.hpp"
#include "web/PageBridge.hpp"

namespace ebook {

namespace {
constexpr const char* kDefaultFont = "Andika";

Rect translated(Rect r, Point by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }
}  // namespace

std::string CanvasText::fontOf(const TextSpec& spec) { return spec.style.font.empty() ? kDefaultFont : spec.style.font; }

Rect CanvasText::layoutBox(const TextSpec& spec) {
  const TextStyle& s = spec.style;
  // Input fields hold one line, laid out from the left.
  const double style[] = {s.size, s.bold ? 1.0 : 0.0, spec.input ? 0.0 : double(int(s.align)),
                          spec.input ? 0.0 : s.wrapWidth, s.lineSpacing > 0 ? s.lineSpacing : 1.0};
  double box[4] = {0, 0, -1, -1};
  web::pageMeasureText(spec.value.c_str(), fontOf(spec).c_str(), style, box);
  return {box[0], box[1], box[2], box[3]};
}

Point CanvasText::layoutOrigin(const TextSpec& spec, const Rect& layout) {
  if (spec.input) return {spec.origin.x + kInputPadding, spec.origin.y + (spec.height - layout.height()) / 2};
  if (spec.style.wrapWidth > 0 || spec.style.align == Align::Left) return spec.origin;
  // Without a width the origin is the top centre (or the top right) of the text.
  const double shift = spec.style.align == Align::Center ? layout.right / 2 : layout.right;
  return {spec.origin.x - shift, spec.origin.y};
}

Rect CanvasText::measure(const TextSpec& spec) {
  if (spec.input) return Rect::ofSize(spec.origin.x, spec.origin.y, spec.style.wrapWidth, spec.height);
  const Rect layout = layoutBox(spec);
  return translated(layout, layoutOrigin(spec, layout));
}

Rect CanvasText::paintBox(const TextSpec& spec) {
  const Rect layout = layoutBox(spec);
  Rect box = translated(layout, layoutOrigin(spec, layout));
  if (spec.input) box = box.unite(measure(spec));
  // Glyphs reach beyond the logical box: italics, accents, a wide letter at a line's end.
  const double pad = 2 + spec.style.size / 4;
  return {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
}

void CanvasText::install(Stage& stage) { stage.setTextMeasurer(&CanvasText::measure); }

}  // namespace ebook
