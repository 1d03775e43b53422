#pragma once

#include "pages/PageButton.hpp"
#include "pages/PageKeyButtons.hpp"
#include "platform/Clip.hpp"

namespace ebook {

// A clip on a unit page with inner pages of its own, turned by its own next and back buttons with a
// click, and no tabs or narration.
class SubPageNavigator : public Clip, public PageKeyTarget {
 public:
  SubPageNavigator(Stage& stage, const ClipClass& cls) : Clip(stage, cls) {}
  static KindContract contract();
  Node* pageKeyButton(PageAction a) const override { return navigatorPageKeyButton(*this, a); }

 protected:
  void enteredFrame(int frame) override;

 private:
  void setUp();
  void initi();
  void nextFun(const EventInfo& e);
  void backFun(const EventInfo& e);
  void playClick();

  ColorObject color;
};

}  // namespace ebook
