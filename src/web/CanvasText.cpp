#include "web/CanvasText.hpp"

#include <cstring>

#include "platform/Stage.hpp"
#include "platform/TextOrigin.hpp"
#include "web/PageBridge.hpp"

namespace ebook {

namespace {
constexpr const char* kDefaultFont = "Andika";
// Enough for every text of a book many times over; past it the boxes are asked for afresh.
constexpr std::size_t kKeptBoxes = 4096;
}  // namespace

std::string CanvasText::fontOf(const TextSpec& spec) { return spec.style.font.empty() ? kDefaultFont : spec.style.font; }

CanvasText::Style CanvasText::styleOf(const TextSpec& spec) {
  const TextStyle& s = spec.style;
  // Input fields hold one line, laid out from the left.
  return {s.size, s.bold ? 1.0 : 0.0, spec.input ? 0.0 : double(int(s.align)), spec.input ? 0.0 : s.wrapWidth,
          s.lineSpacing > 0 ? s.lineSpacing : 1.0};
}

Rect CanvasText::layoutBox(const TextSpec& spec) {
  const Style style = styleOf(spec);
  const std::string font = fontOf(spec);
  std::string key(sizeof style, '\0');
  std::memcpy(key.data(), style.data(), sizeof style);
  key.append(font).push_back('\0');
  key.append(spec.value);
  if (const auto kept = boxes_.find(key); kept != boxes_.end()) return kept->second;
  double box[4] = {0, 0, -1, -1};
  web::pageMeasureText(spec.value.c_str(), font.c_str(), style.data(), box);
  if (boxes_.size() >= kKeptBoxes) boxes_.clear();
  return boxes_.emplace(std::move(key), Rect{box[0], box[1], box[2], box[3]}).first->second;
}

Rect CanvasText::measure(const TextSpec& spec) {
  return spec.input ? inputFieldBox(spec) : placedTextBox(spec, layoutBox(spec));
}

Rect CanvasText::paintBox(const TextSpec& spec) {
  Rect box = placedTextBox(spec, layoutBox(spec));
  if (spec.input) box = box.unite(inputFieldBox(spec));
  // Glyphs reach beyond the logical box: italics, accents, a wide letter at a line's end.
  const double pad = 2 + spec.style.size / 4;
  return {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
}

void CanvasText::install(Stage& stage) {
  stage.setTextMeasurer([this](const TextSpec& spec) { return measure(spec); });
}

}  // namespace ebook
