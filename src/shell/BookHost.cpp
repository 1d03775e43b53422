/*
 * Hosts the navigator of the unit chosen in the menu. Entering frame 1 asks the sibling menu for
 * the unit, creates that unit's navigator and adds it as a child, then wires the home button.
 * Pressing home silences the stage, returns the parent to frame 1 and drops the navigator.
 */
#include "shell/BookHost.hpp"

#include "platform/Stage.hpp"
#include "names/KindNames.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook {

// One navigator per unit, in the menu's order; the host opens a unit's first (and only) entry.
BookHostParams readBookHostParams(ParamReader& in) {
  BookHostParams p;
  // Each navigator becomes a list of one class name, so the list's position stands for the unit.
  for (std::string& navigator : in.classRefs("allTopics", kinds::kUnitNavigator)) p.allTopics.push_back({std::move(navigator)});
  if (p.allTopics.empty()) in.misfit("allTopics", "'allTopics' must name at least one navigator");
  return p;
}

KindContract BookHost::contract(const Params&) {
  KindContract c;
  c.role = "unit book host";
  c.hover = HoverLook::GrowAndHighlight;
  c.children.push_back({kHome, ChildSort::Button, FrameSpan::only(1), Control::Home});
  c.sounds.push_back(HoverFeedback::popSound());
  return c;
}

BookHost::BookHost(Stage& stage, const ClipClass& cls, BookHostParams params)
    : Clip(stage, cls), params_(std::move(params)), hover_(stage, HoverStyle::Highlight) {}

void BookHost::enteredFrame(int frame) {
  if (frame != 1) return;
  stop();
  // init() looks the unit up in this copy, so it must be filled first.
  allTopics_ = params_.allTopics;
  init();
  hover_.loadPop();
  if (Node* home = child(kHome)) {
    home->on(Event::Press, this, &BookHost::homePage);
    hover_.wire(*home);
    home->setHandCursor(true);
    home->setPointerAsWhole(true);
  }
}

void BookHost::init() {
  // A missing parent or menu leaves unit at 0, which the check below turns away.
  auto* menu = parent() ? dynamic_cast<UnitMenu*>(parent()->child(UnitMenu::kNameInArea)) : nullptr;
  const unsigned unit = menu ? menu->currentClickedUnitNum() : 0;
  // The host is only reached through a unit button; anything else opens nothing.
  if (unit == 0 || unit > allTopics_.size() || currentClickedNum_ >= allTopics_[unit - 1].size()) return;
  // Units count from 1 and the list from 0: unit 3 opens allTopics_[2].
  ii_ = unit - 1;
  const std::string& className = allTopics_[ii_][currentClickedNum_];
  loader_ = stage().create(className);
  if (!loader_) return;
  addChild(loader_);
  stage().log().write(className);
}

void BookHost::homePage(const EventInfo&) {
  stage().sound().stopAll();
  if (Clip* area = parent() ? parent()->asClip() : nullptr) area->showFrame(1);
  // loader_ is null when init() opened nothing. The child is removed before the pointer is reset,
  // since the removal needs it.
  if (loader_) {
    removeChild(loader_.get());
    loader_.reset();
  }
}

}  // namespace ebook
