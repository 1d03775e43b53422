/*
 * Holds a text with a caret and an anchor, both counted in code points and turned into byte
 * offsets wherever the string is cut or filled. The pointer sets them through caretAt, which
 * measures ever longer prefixes with the stage's measurer. Typing, Backspace and Delete first
 * remove the range between the two; an edit or a caret key then leaves both at one place. A static
 * text caches its measured box, while an input field's box comes straight from its wrap width and
 * height.
 */
#include "platform/TextField.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Stage.hpp"
#include "platform/Utf8.hpp"

namespace ebook {
using utf8::byteOffset;
using utf8::codePoints;

TextField::TextField(Stage& stage, TextSpec spec) : Node(stage, NodeKind::Text), spec_(std::move(spec)) {
  // Taken from the input flag here alone. setInput leaves it as it is, so a field built as static
  // text also needs setSelectable(true) before it takes typing.
  selectable_ = spec_.input;
  caret_ = anchor_ = codePoints(spec_.value);
}

void TextField::takePalette(const Palette& outer) {
  const bool text = applyPalette(outer, spec_.style.color);
  const bool fill = applyPalette(outer, spec_.boxFill);
  // The other two calls have already run into variables and this one stands first, so || cannot
  // skip a colour.
  if (applyPalette(outer, spec_.boxStroke) || text || fill) changed();
}

void TextField::setText(std::string text) {
  spec_.value = std::move(text);
  caret_ = anchor_ = codePoints(spec_.value);
  // An emptied box makes ownBounds measure again when next asked.
  measured_ = {};
  changed();
}

void TextField::setInput(bool on) {
  spec_.input = on;
  measured_ = {};
  changed();
}

bool TextField::acceptsTyping() const { return spec_.input && selectable_; }

void TextField::placeCaret(Point local, Selection selection) {
  if (!acceptsTyping()) return;
  // With the anchor at 2 and a press at 5, Extend selects 2 to 5, while Collapse puts both ends at
  // 5.
  const std::size_t caret = caretAt(local.x), anchor = selection == Selection::Extend ? anchor_ : caret;
  if (caret == caret_ && anchor == anchor_) return;
  caret_ = caret;
  anchor_ = anchor;
  changed();
}

void TextField::selectWordAt(Point local) {
  if (!acceptsTyping()) return;
  const std::size_t length = codePoints(spec_.value);
  if (length == 0) return;
  const auto isSpace = [&](std::size_t k) { return spec_.value[byteOffset(spec_.value, k)] == ' '; };
  // The character just after the place, or the last one at the end.
  const std::size_t at = std::min(caretAt(local.x), length - 1);
  const bool space = isSpace(at);
  std::size_t from = at, to = at + 1;
  while (from > 0 && isSpace(from - 1) == space) --from;
  while (to < length && isSpace(to) == space) ++to;
  anchor_ = from;
  caret_ = to;
  changed();
}

// Measures the text before each place with the stage's measurer, as the field lays it out.
std::size_t TextField::caretAt(double localX) const {
  // Prefixes are measured from 0, so the pointer is first shifted into that space.
  const double x = localX - (spec_.origin.x + kInputPadding);
  TextSpec before = spec_;
  before.input = false;
  before.origin = {0, 0};
  before.height = 0;
  before.style.wrapWidth = 0;
  before.style.align = Align::Left;
  std::size_t best = 0;
  double bestDistance = std::abs(x);
  const std::size_t length = codePoints(spec_.value);
  for (std::size_t k = 1; k <= length; ++k) {
    before.value = spec_.value.substr(0, byteOffset(spec_.value, k));
    const double distance = std::abs(x - stage_.measure(before).right);
    // Strictly less, so a pointer midway between two places takes the earlier one.
    if (distance < bestDistance) best = k, bestDistance = distance;
  }
  return best;
}

bool TextField::eraseSelection() {
  if (!hasSelection()) return false;
  const std::size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  const std::size_t at = byteOffset(spec_.value, from);
  // Erasing counts bytes: in "aéb" the range 1 to 2 covers bytes 1 to 3, so two bytes go for one
  // character.
  spec_.value.erase(at, byteOffset(spec_.value, to) - at);
  caret_ = anchor_ = from;
  return true;
}

void TextField::type(const std::string& utf8) {
  if (!acceptsTyping()) return;
  eraseSelection();
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t end = utf8::nextBoundary(utf8, pos);
    const std::string cp = utf8.substr(pos, end - pos);
    pos = end;
    if (cp == "\n" || cp == "\r" || cp == "\t") continue;
    // Checked for each character, after the selection has made room, so a long paste is cut at the
    // limit instead of being refused whole.
    if (spec_.maxChars > 0 && codePoints(spec_.value) >= std::size_t(spec_.maxChars)) break;
    spec_.value.insert(byteOffset(spec_.value, caret_), cp);
    anchor_ = ++caret_;
  }
  changed();
}

void TextField::key(Key k) {
  if (!acceptsTyping()) return;
  if ((k == Key::Backspace || k == Key::Delete) && eraseSelection()) {
    changed();
    return;
  }
  const std::size_t length = codePoints(spec_.value);
  switch (k) {
    case Key::Backspace:
      if (caret_ == 0) return;
      // Backspace is one step left followed by Delete: from caret 3 it moves to 2 and erases the
      // character that now follows it.
      --caret_;
      [[fallthrough]];
    case Key::Delete: {
      if (caret_ >= length) break;
      const std::size_t from = byteOffset(spec_.value, caret_);
      spec_.value.erase(from, byteOffset(spec_.value, caret_ + 1) - from);
      break;
    }
    case Key::Left: caret_ = caret_ > 0 ? caret_ - 1 : 0; break;
    case Key::Right: caret_ = std::min(length, caret_ + 1); break;
    case Key::Home: caret_ = 0; break;
    case Key::End: caret_ = length; break;
    case Key::Tab:
    case Key::Enter:
    case Key::Escape:
    case Key::PageDown:
    case Key::PageUp:
    case Key::Space:
    case Key::FullScreen: return;
  }
  // Caret keys also drop a selection: Left with the anchor at 2 and the caret at 5 leaves both at
  // 4.
  anchor_ = caret_;
  changed();
}

Rect TextField::ownBounds() const {
  if (spec_.input) return Rect::ofSize(spec_.origin.x, spec_.origin.y, spec_.style.wrapWidth, spec_.height);
  if (measured_.empty()) measured_ = stage_.measure(spec_);
  return measured_;
}

}  // namespace ebook
