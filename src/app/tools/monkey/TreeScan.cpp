#include "app/tools/monkey/TreeScan.hpp"

#include "exercises/ChoicePanel.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/FillInExercise.hpp"
#include "pages/SubPageNavigator.hpp"
#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "readaloud/ReadAloudPanel.hpp"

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

}  // namespace ebook
