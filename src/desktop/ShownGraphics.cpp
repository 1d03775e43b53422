/*
 * Walks a display tree from the top, parents before children, multiplying matrices on the way
 * down, and lists each text and shape it reaches.
 */
#include "desktop/ShownGraphics.hpp"

#include "platform/Node.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/TextField.hpp"

namespace ebook {

namespace {

void walk(const Node& n, const Matrix& parent, ShownGraphics& out) {
  // Returning here drops the whole subtree: a visible child of a hidden node is not listed.
  if (!n.visible() || n.alpha() <= 0) return;
  const Matrix m = parent * n.localMatrix();
  if (m.flattened()) return;
  if (n.kind() == NodeKind::Text) out.texts.push_back({&static_cast<const TextField&>(n).spec(), m});
  if (n.kind() == NodeKind::Shape) out.shapes.push_back({&static_cast<const ShapeNode&>(n).spec(), m});
  for (const auto& child : n.children()) walk(*child, m, out);
}

}  // namespace

ShownGraphics ShownGraphics::of(const Node& top, const Matrix& toOutput) {
  ShownGraphics shown;
  walk(top, toOutput, shown);
  return shown;
}

}  // namespace ebook
