#include "app/tools/monkey/TreeScan.hpp"

#include "exercises/ChoicePanel.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/FillInExercise.hpp"
#include "pages/SubPageNavigator.hpp"
#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/Stage.hpp"
#include "names/KindNames.hpp"
#include "platform/TextField.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "shell/IntroClip.hpp"

namespace ebook {

TreeScan::TreeScan(const Stage& stage) {
  for (auto& child : stage.top().children()) visit(*child, child->visible());
}

void TreeScan::visit(Node& node, bool shown) {
  nodes_.push_back(&node);
  if (shown && node.handCursor() && node.takesPointer()) clickables_.push_back(&node);
  if (TextField* field = node.asText(); field && field->isInput() && shown) inputs_.push_back(&node);
  if (Clip* clip = node.asClip()) {
    if (dynamic_cast<UnitNavigator*>(clip) || dynamic_cast<SubPageNavigator*>(clip)) navigators_.push_back(clip);
    if (dynamic_cast<ReadAloudPanel*>(clip)) panels_.push_back(clip);
    if (dynamic_cast<DragDropExercise*>(clip) || dynamic_cast<FillInExercise*>(clip) || dynamic_cast<ChoicePanel*>(clip))
      exercises_.push_back(clip);
    if (dynamic_cast<TimedReturnClip*>(clip)) timed_.push_back(clip);
  }
  for (auto& child : node.children()) visit(*child, shown && child->visible());
}

Clip* TreeScan::firstOfClass(const std::string& className) const {
  for (Node* n : nodes_)
    if (n->className() == className) return n->asClip();
  return nullptr;
}

Clip* TreeScan::firstOfKind(std::string_view kind) const {
  for (Node* n : nodes_)
    if (kindOf(*n) == kind) return n->asClip();
  return nullptr;
}

std::string_view kindOf(const Node& node) {
  const Clip* clip = const_cast<Node&>(node).asClip();
  return clip ? std::string_view(clip->clipClass().kind) : std::string_view();
}

bool isOverlay(const Node& node) {
  const std::string_view kind = kindOf(node);
  return kind == kinds::kCorrectOverlay || kind == kinds::kWrongOverlay;
}

int introPlayFrame(const Clip& intro) {
  ParamReader in(intro.clipClass());
  return IntroClip::readParams(in).playFrame;
}

}  // namespace ebook
