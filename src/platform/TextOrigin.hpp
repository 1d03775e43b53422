#pragma once

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// Where a laid-out text's own top-left stands in its node's local space, given the logical box of the
// layout in layout space. Every renderer places its layouts by this one rule, so a text measured by
// one stands where another draws it.
Point textLayoutOrigin(const TextSpec& spec, const Rect& logical);

// An input field's box in local space: as wide as its wrap width, as high as its height.
Rect inputFieldBox(const TextSpec& spec);

// The logical box of the layout moved to where the text stands in local space.
Rect placedTextBox(const TextSpec& spec, const Rect& logical);

}  // namespace ebook
