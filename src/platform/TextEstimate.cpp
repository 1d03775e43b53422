/*
 * Counts characters and lines to guess a text's width and height, then places the left edge by the
 * alignment.
 */
#include "platform/TextEstimate.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/Utf8.hpp"

namespace ebook {

Rect estimateTextBox(const TextSpec& spec) {
  std::size_t lines = 1, longest = 0, current = 0;
  for (char ch : spec.value) {
    if (ch == '\n') {
      ++lines;
      current = 0;
    } else if (!utf8::isContinuation(ch)) {
      longest = std::max(longest, ++current);
    }
  }
  const double size = spec.style.size;
  // A character counts as half the font size: 30 characters at size 20 give 300. With a wrap width
  // of 200 that adds int(1.5) = 1 line, and the width is cut to 200.
  double w = double(longest) * size * 0.5;
  if (spec.style.wrapWidth > 0 && w > spec.style.wrapWidth) {
    lines += std::size_t(w / spec.style.wrapWidth);
    w = spec.style.wrapWidth;
  }
  if (spec.style.wrapWidth > 0 && spec.style.align != Align::Left) w = spec.style.wrapWidth;
  const double h = spec.height > 0 ? spec.height : double(lines) * size * 1.25 * spec.style.lineSpacing;
  double left = spec.origin.x;
  if (spec.style.wrapWidth <= 0 && spec.style.align == Align::Center) left -= w / 2;
  if (spec.style.wrapWidth <= 0 && spec.style.align == Align::Right) left -= w;
  return Rect::ofSize(left, spec.origin.y, w, h);
}

}  // namespace ebook
