/*
 * Extends the read-aloud panel with a button that turns the navigator to a fixed page. The base
 * class calls afterInit() while setting up frame 1, which wires the button; a click then sets the
 * navigator's tabs and page buttons before showing the target frame.
 */
#include "readaloud/WorkbookPanel.hpp"

#include "pages/UnitNavigator.hpp"

namespace ebook {
namespace {
constexpr const char* kWorkbookButton = "Wb_Btn";
constexpr unsigned kWorkbookSection = 1;
}  // namespace

KindContract WorkbookPanel::contract(const Params& params) {
  // The base contract is taken whole and added to, so the button's name and the page it shows are
  // declared beside the panel's own children.
  KindContract c = ReadAloudPanel::contract(params);
  c.children.push_back({kWorkbookButton, ChildSort::Element, FrameSpan::only(1), Control::Jump});
  c.pagesShown.push_back({params.unitFolder, params.workbookTarget, UnitNavigator::sectionLabel(kWorkbookSection), "the workbook button"});
  return c;
}

void WorkbookPanel::afterInit() {
  if (Node* wb = child(kWorkbookButton)) {
    wb->on(Event::Click, this, &WorkbookPanel::mirorAct);
    wb->setHandCursor(true);
  }
}

void WorkbookPanel::mirorAct(const EventInfo&) {
  // With no clip two levels up, the click does nothing.
  Clip* navigator = parent() && parent()->parent() ? parent()->parent()->asClip() : nullptr;
  if (!navigator) return;
  if (Node* tab = navigator->child(UnitNavigator::tabName(kWorkbookSection)); tab && tab->asClip()) tab->asClip()->showFrame(2);
  if (Node* tab = navigator->child(UnitNavigator::tabName(0)); tab && tab->asClip()) tab->asClip()->showFrame(1);
  if (Node* next = navigator->child(kNextButton)) {
    next->setHandCursor(true);
    next->setTakesClicks(Node::Clicks::Taken);
    next->setColorAdjust(color.set_brightness(0));
  }
  if (Node* back = navigator->child(kBackButton)) {
    back->setTakesClicks(Node::Clicks::Taken);
    back->setColorAdjust(color.set_brightness(0));
    back->setHandCursor(true);
  }
  navigator->showFrame(params().workbookTarget);
}

}  // namespace ebook
