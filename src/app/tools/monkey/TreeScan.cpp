/*
 * Walks the tree once, parents before children, and sorts the nodes into lists that the lookups
 * then search without walking again. The lists hold plain pointers into the tree, so a scan is
 * good only until the tree changes, and the contracts must outlive it.
 */
#include "app/tools/monkey/TreeScan.hpp"

#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {

TreeScan::TreeScan(const Stage& stage, const BookContracts& contracts) : contracts_(contracts) {
  for (auto& child : stage.top().children()) visit(*child, child->visible());
}

// `shown` is true only if the node and its ancestors below the top are all visible. It limits the
// clickables and inputs; the other lists hold hidden clips too, so their users must check
// visibility.
void TreeScan::visit(Node& node, bool shown) {
  nodes_.push_back(&node);
  if (shown && node.handCursor() && node.takesPointer()) clickables_.push_back(&node);
  if (TextField* field = node.asText(); field && field->isInput() && shown) inputs_.push_back(&node);
  if (const KindContract* k = contractOf(node)) {
    Clip* clip = node.asClip();
    // Only clips with a contract get in here, which lets firstWith() and firstStanding()
    // dereference contractOf() unchecked.
    bound_.push_back(clip);
    timers_ += k->timers;
    if (childWith(*k, Control::Next)) navigators_.push_back(clip);
    if (childWith(*k, Control::Read)) readers_.push_back(clip);
    if (childWith(*k, Control::Check)) exercises_.push_back(clip);
  }
  for (auto& child : node.children()) visit(*child, shown && child->visible());
}

const KindContract* TreeScan::contractOf(const Node& node) const {
  // asClip() is not const, hence the cast; the clip is only read.
  const Clip* clip = const_cast<Node&>(node).asClip();
  return clip && !clip->clipClass().kind.empty() ? contracts_.of(clip->className()) : nullptr;
}

std::vector<Node*> TreeScan::controls(const Node& clip, Control control) const {
  std::vector<Node*> out;
  if (const KindContract* k = contractOf(clip))
    for (const ChildNeed& c : k->children)
      if (Node* n = c.control == control ? clip.child(c.name) : nullptr) out.push_back(n);
  return out;
}

Node* TreeScan::control(const Node& clip, Control control) const {
  const auto all = controls(clip, control);
  return all.empty() ? nullptr : all.front();
}

bool TreeScan::is(const Node& node, Control control) const {
  const KindContract* k = node.parent() ? contractOf(*node.parent()) : nullptr;
  if (!k) return false;
  for (const ChildNeed& c : k->children)
    if (c.control == control && c.name == node.name()) return true;
  return false;
}

Clip* TreeScan::firstWith(Control control) const {
  for (Clip* clip : bound_)
    if (childWith(*contractOf(*clip), control)) return clip;
  return nullptr;
}

Clip* TreeScan::firstStanding(Standing standing) const {
  for (Clip* clip : bound_)
    if (contractOf(*clip)->standing == standing) return clip;
  return nullptr;
}

bool TreeScan::standsAs(const Node& node, Standing standing) const {
  const KindContract* k = contractOf(node);
  return k && k->standing == standing;
}

Clip* TreeScan::firstOfClass(const std::string& className) const {
  for (Node* n : nodes_)
    if (n->className() == className) return n->asClip();
  return nullptr;
}

}  // namespace ebook
