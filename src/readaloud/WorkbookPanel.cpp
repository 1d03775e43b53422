#include "readaloud/WorkbookPanel.hpp"

namespace ebook {

void WorkbookPanel::afterInit() {
  if (Node* wb = child("Wb_Btn")) {
    wb->on(Event::Click, this, &WorkbookPanel::mirorAct);
    wb->setHandCursor(true);
  }
}

void WorkbookPanel::mirorAct(const EventInfo&) {
  Clip* navigator = parent() && parent()->parent() ? parent()->parent()->asClip() : nullptr;
  if (!navigator) return;
  if (Node* tab = navigator->child("btn1"); tab && tab->asClip()) tab->asClip()->showFrame(2);
  if (Node* tab = navigator->child("btn0"); tab && tab->asClip()) tab->asClip()->showFrame(1);
  if (Node* next = navigator->child("next_mc")) {
    next->setHandCursor(true);
    next->setTakesClicks(Node::Clicks::Taken);
    next->setColorAdjust(color.set_brightness(0));
  }
  if (Node* back = navigator->child("back_mc")) {
    back->setTakesClicks(Node::Clicks::Taken);
    back->setColorAdjust(color.set_brightness(0));
    back->setHandCursor(true);
  }
  navigator->showFrame(params().workbookTarget);
}

}  // namespace ebook
