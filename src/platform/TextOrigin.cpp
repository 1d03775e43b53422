#include "platform/TextOrigin.hpp"

namespace ebook {

Point textLayoutOrigin(const TextSpec& spec, const Rect& logical) {
  // An input field holds one line, set in from its left edge and centred in its height.
  if (spec.input) return {spec.origin.x + kInputPadding, spec.origin.y + (spec.height - logical.height()) / 2};
  if (spec.style.wrapWidth > 0 || spec.style.align == Align::Left) return spec.origin;
  // Without a width the origin is the top centre (or the top right) of the text.
  const double shift = spec.style.align == Align::Center ? logical.right / 2 : logical.right;
  return {spec.origin.x - shift, spec.origin.y};
}

Rect inputFieldBox(const TextSpec& spec) { return Rect::ofSize(spec.origin.x, spec.origin.y, spec.style.wrapWidth, spec.height); }

Rect placedTextBox(const TextSpec& spec, const Rect& logical) {
  const Point at = textLayoutOrigin(spec, logical);
  return {logical.left + at.x, logical.top + at.y, logical.right + at.x, logical.bottom + at.y};
}

}  // namespace ebook
