/*
 * Applies an outer palette to a shape's paint and reports at most one change.
 */
#include "platform/ShapeNode.hpp"

namespace ebook {

void ShapeNode::takePalette(const Palette& outer) {
  // The fill result is stored first so that || cannot skip either paint.
  const bool fill = applyPalette(outer, spec_.paint.fill);
  if (applyPalette(outer, spec_.paint.stroke) || fill) changed();
}

}  // namespace ebook
