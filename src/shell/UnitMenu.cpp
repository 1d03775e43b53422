/*
 * Fills in and wires one button per unit, and turns a press into a spoken title and an opened
 * unit. Entering frame 1 prepares the titles and buttons; a press then works out the unit's number
 * from the button's name, starts its title and turns the units area to frame 2, where the book
 * host reads that number. The home button goes the other way, turning the root back to frame 1.
 */
#include "shell/UnitMenu.hpp"

#include "names/KindNames.hpp"
#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {
constexpr const char* kUnitButton = "btn";
constexpr const char* kNumber = "txt0";
constexpr const char* kTitle = "txt1";
constexpr const char* kHome = "home_btn";
constexpr const char* kAreaExit = "exitBtn";
}  // namespace

UnitMenuParams readUnitMenuParams(ParamReader& in) {
  UnitMenuParams p{in.texts("allUnitsTitle")};
  if (p.allUnitsTitle.empty()) in.misfit("allUnitsTitle", "'allUnitsTitle' must name at least one unit");
  return p;
}

KindContract UnitMenu::contract(const Params& params) {
  KindContract c;
  c.role = "units menu";
  c.hover = HoverLook::GrowAndHighlight;
  // Buttons and titles are counted from 0 but units from 1, so the button with index 0 goes with
  // the title sound of unit 1.
  for (unsigned k = 0; k < params.allUnitsTitle.size(); ++k) {
    ChildNeed button{numbered(kUnitButton, k), ChildSort::Button, FrameSpan::only(1), Control::Open};
    button.innerRole = "unit button";
    button.inner = {{kNumber, ChildSort::Text}, {kTitle, ChildSort::Text}};
    c.children.push_back(std::move(button));
    KindSound title;
    // The unit is captured by value because the path is asked for after this loop's k is gone.
    title.path = [unit = k + 1](const SoundPlace&) { return media::unitTitle(unit); };
    title.source = KindSound::Text::Said;
    title.text = params.allUnitsTitle[k];
    title.child = numbered(kUnitButton, k);
    title.channel = KindSound::Channel::Narration;
    c.sounds.push_back(std::move(title));
  }
  c.children.push_back({kHome, ChildSort::Button, FrameSpan::only(1), Control::Home});
  c.sounds.push_back(HoverFeedback::popSound());
  return c;
}

KindContract UnitMenu::unitsAreaContract() {
  KindContract c;
  c.role = "units area";
  c.leastFrames = 2;
  c.framesWhy = "frame 1 the units menu, frame 2 the unit book host";
  ChildNeed menu{kNameInArea, ChildSort::Clip, {1, 2}};  // the host reads the chosen unit on frame 2
  menu.ofKind = std::string(kinds::kUnitMenu);
  c.children = {std::move(menu), {kAreaExit, ChildSort::Element, FrameSpan::only(1)}};
  c.instances.push_back({std::string(kinds::kUnitHost), "unit book host", FrameSpan::only(2)});
  return c;
}

UnitMenu::UnitMenu(Stage& stage, const ClipClass& cls, UnitMenuParams params)
    : Clip(stage, cls), params_(std::move(params)), hover_(stage, HoverStyle::Highlight) {}

void UnitMenu::enteredFrame(int frame) {
  if (frame != 1) return;
  stop();
  // init() loops up to this count and indexes allUnitsTitle_ with it, so both must be set before
  // it runs.
  unitNum_ = unsigned(params_.allUnitsTitle.size());
  hover_.loadPop();
  allUnitsTitle_ = params_.allUnitsTitle;
  countact_();
  init();
}

Node* UnitMenu::unitButton(unsigned index) const { return child(numbered(kUnitButton, index)); }

void UnitMenu::countact_() {
  // The exit button belongs to the units area, not to this menu, so it is looked up through the
  // parent and skipped when either is absent.
  Node* exitBtn = parent() ? parent()->child(kAreaExit) : nullptr;
  if (exitBtn) stage().tweens().start(*exitBtn, TweenProperty::Alpha, 1, 2, easingByName("easeIN"));
}

void UnitMenu::init() {
  for (unsigned k = 0; k < unitNum_; ++k) {
    Node* button = unitButton(k);
    // A missing button is passed over without shifting the others: each keeps the number and title
    // of its own index.
    if (!button) continue;
    button->on(Event::Press, this, &UnitMenu::navgationUnits);
    button->setHandCursor(true);
    button->setPointerAsWhole(true);
    hover_.wire(*button);
    // The label is the unit's number, one more than the index. A child that is not a text field is
    // left as it is.
    if (Node* number = button->child(kNumber); number && number->asText()) number->asText()->setText(std::to_string(k + 1));
    if (Node* title = button->child(kTitle); title && title->asText()) title->asText()->setText(allUnitsTitle_[k]);
  }
  if (Node* home = child(kHome)) {
    home->on(Event::Click, this, &UnitMenu::Play_fun);
    home->setHandCursor(true);
    hover_.wire(*home);
  }
}

void UnitMenu::navgationUnits(const EventInfo& e) {
  currentClickedUnit_ = e.currentTarget;
  // The 3 skips the letters of "btn", leaving the index: "btn2" gives 2, so unit 3. A change to
  // kUnitButton's length must be matched here.
  currentClickedUnitNum_ = indexAfter(currentClickedUnit_->name(), 3) + 1;
  // The number has to be stored by now: loadSound() picks the title by it, and the host needs it
  // once frame 2 is shown.
  loadSound();
  if (Clip* area = parent() ? parent()->asClip() : nullptr) area->showFrame(2);
}

void UnitMenu::loadSound() {
  // Silences what is still sounding, such as the hover pop or an earlier title, and must precede
  // the start or it would cut the new title off.
  stage().sound().stopAll();
  title_.start(stage().sound(), media::unitTitle(currentClickedUnitNum_));
}

void UnitMenu::Play_fun(const EventInfo&) {
  // Two levels up: the menu's parent is the units area, and the area's parent is the root, whose
  // frame 1 holds the intro.
  Node* root = parent() ? parent()->parent() : nullptr;
  if (Clip* c = root ? root->asClip() : nullptr) c->showFrame(1);
}

}  // namespace ebook
