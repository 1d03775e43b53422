#include "shell/UnitMenu.hpp"

#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {

UnitMenuParams readUnitMenuParams(ParamReader& in) {
  UnitMenuParams p{in.texts("allUnitsTitle")};
  if (p.allUnitsTitle.empty()) in.misfit("allUnitsTitle", "'allUnitsTitle' must name at least one unit");
  return p;
}

UnitMenu::UnitMenu(Stage& stage, const ClipClass& cls, UnitMenuParams params)
    : Clip(stage, cls), params_(std::move(params)), hover_(stage, HoverStyle::Highlight) {}

void UnitMenu::enteredFrame(int frame) {
  if (frame != 1) return;
  stop();
  unitNum_ = unsigned(params_.allUnitsTitle.size());
  hover_.loadPop();
  allUnitsTitle_ = params_.allUnitsTitle;
  countact_();
  init();
}

Node* UnitMenu::unitButton(unsigned index) const { return child(numbered("btn", index)); }

void UnitMenu::countact_() {
  Node* exitBtn = parent() ? parent()->child("exitBtn") : nullptr;
  if (exitBtn) stage().tweens().start(*exitBtn, TweenProperty::Alpha, 1, 2, easingByName("easeIN"));
}

void UnitMenu::init() {
  for (unsigned k = 0; k < unitNum_; ++k) {
    Node* button = unitButton(k);
    if (!button) continue;
    button->on(Event::Press, this, &UnitMenu::navgationUnits);
    button->setHandCursor(true);
    button->setPointerAsWhole(true);
    hover_.wire(*button);
    if (Node* number = button->child("txt0"); number && number->asText()) number->asText()->setText(std::to_string(k + 1));
    if (Node* title = button->child("txt1"); title && title->asText()) title->asText()->setText(allUnitsTitle_[k]);
  }
  if (Node* home = child("home_btn")) {
    home->on(Event::Click, this, &UnitMenu::Play_fun);
    home->setHandCursor(true);
    hover_.wire(*home);
  }
}

void UnitMenu::navgationUnits(const EventInfo& e) {
  currentClickedUnit_ = e.currentTarget;
  currentClickedUnitNum_ = indexAfter(currentClickedUnit_->name(), 3) + 1;
  loadSound();
  if (Clip* area = parent() ? parent()->asClip() : nullptr) area->showFrame(2);
}

void UnitMenu::loadSound() {
  stage().sound().stopAll();
  title_.start(stage().sound(), media::unitTitle(currentClickedUnitNum_));
}

void UnitMenu::Play_fun(const EventInfo&) {
  Node* root = parent() ? parent()->parent() : nullptr;
  if (Clip* c = root ? root->asClip() : nullptr) c->showFrame(1);
}

}  // namespace ebook
