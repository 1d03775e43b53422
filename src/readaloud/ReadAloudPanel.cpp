/*
 * Describes a panel's buttons, boxes and sounds as a contract, and runs the panel itself. Entering
 * frame 1 wires the buttons, hides the boxes and preloads the sounds the contract lists. Both
 * click handlers then take the same path: silence the stage, read the index out of the button's
 * name, reset the look of the whole panel, highlight what was clicked and start its narration. The
 * contract and the click both name their files through narrationPath, so a change to the naming
 * reaches both.
 */
#include "readaloud/ReadAloudPanel.hpp"

#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"
#include "platform/Stage.hpp"

namespace ebook {

PanelParams readPanelParams(ParamReader& in) {
  PanelParams p;
  p.unitFolder = in.text("unitFolder");
  p.voicesNum = unsigned(in.integer("voicesNum", 0));
  p.parNum = unsigned(in.integer("parNum", 0));
  p.numbers = in.choice("pathNumbers",
                        {{"page-parent-index", PathNumbers::PageParentIndex}, {"page-index", PathNumbers::PageIndex}},
                        PathNumbers::PageParentIndex);
  p.objNum = unsigned(in.optionalInteger("objNum", 0, 0));
  return p;
}

PanelParams readWorkbookPanelParams(ParamReader& in) {
  PanelParams p = readPanelParams(in);
  p.workbookTarget = in.integer("workbookTarget", 1);
  return p;
}

namespace {

constexpr const char* kBox = "box";
constexpr const char* kObject = "obj";

// The button's file, named by where the panel stands when it is clicked.
std::string narrationPath(const PanelParams& params, std::string_view stem, unsigned index, const SoundPlace& at) {
  // A null parent frame tells the naming to leave that number out. The pointer is into the
  // caller's place, so it holds only for this call.
  const bool withParent = params.numbers == PathNumbers::PageParentIndex;
  return media::panelNarration(params.unitFolder, stem, at.page, withParent ? &at.parentFrame : nullptr, index);
}

// The path is worked out when a place is supplied, not when the contract is built. The lambda owns
// a copy of params but only a view of stem, so stem must outlive the contract, as the media
// constants passed here do.
KindSound narrationOf(const PanelParams& params, std::string_view stem, unsigned index) {
  KindSound s;
  s.path = [params, stem, index](const SoundPlace& at) { return narrationPath(params, stem, index, at); };
  s.source = KindSound::Text::Child;
  s.child = numbered(stem, index);
  s.channel = KindSound::Channel::Narration;
  return s;
}

}  // namespace

KindContract ReadAloudPanel::contract(const Params& params) {
  KindContract c;
  c.role = "panel";
  c.standing = Standing::InsidePageContent;
  c.folder = params.unitFolder;
  // The button last clicked is highlighted, and a paragraph's box shows while it is read.
  ChildGroup lit{{}, ChildGroup::Look::OnFrame2, 0, 1, "read and paragraph buttons"};
  ChildGroup boxes{{}, ChildGroup::Look::Shown, 0, 1, "boxes"};
  // A read button is entered three times: as a child, as the source of a sound and in the group of
  // highlighted buttons.
  for (unsigned k = 0; k < params.voicesNum; ++k) {
    c.children.push_back({numbered(media::kReadStem, k), ChildSort::Button, FrameSpan::only(1), Control::Read});
    c.sounds.push_back(narrationOf(params, media::kReadStem, k));
    lit.children.push_back(numbered(media::kReadStem, k));
  }
  // Paragraph buttons join the same highlight group as the read buttons, because a click on either
  // kind resets both. Their boxes form a group of their own.
  for (unsigned k = 0; k < params.parNum; ++k) {
    c.children.push_back({numbered(media::kParagraphStem, k), ChildSort::Button, FrameSpan::only(1), Control::Read});
    c.children.push_back({numbered(kBox, k), ChildSort::Element});
    c.sounds.push_back(narrationOf(params, media::kParagraphStem, k));
    lit.children.push_back(numbered(media::kParagraphStem, k));
    boxes.children.push_back(numbered(kBox, k));
  }
  c.groups = {std::move(lit), std::move(boxes)};
  // The objects get no sound and no control; applyObjectRule only switches their frames.
  for (unsigned k = 0; k < params.objNum; ++k) c.children.push_back({numbered(kObject, k), ChildSort::Button});
  return c;
}

// Set-up belongs to frame 1 alone and runs again whenever that frame is entered. The counts are
// copied before init() and init0(), which loop over them. beforeInit() comes ahead of all wiring,
// and afterInit() is called at the end of init(), so before the paragraph buttons are wired.
void ReadAloudPanel::enteredFrame(int frame) {
  if (frame != 1) return;
  stop();
  narration_ = NarrationSlot{};
  voicesNum_ = params_.voicesNum;
  parNum_ = params_.parNum;
  beforeInit();
  init();
  init0();
  preloadSounds(contract(params_), soundPlaceOf(*this), stage().sound());
}

// Gives null both for a missing child and for one that is not a clip, so a panel lacking some
// numbered children still works.
Clip* ReadAloudPanel::numberedClip(std::string_view prefix, unsigned index) const {
  Node* n = child(numbered(prefix, index));
  return n ? n->asClip() : nullptr;
}

void ReadAloudPanel::init() {
  for (unsigned k = 0; k < voicesNum_; ++k) {
    if (Node* read = child(numbered(media::kReadStem, k))) {
      read->on(Event::Click, this, &ReadAloudPanel::navegatevoices);
      read->setHandCursor(true);
      read->setPointerAsWhole(true);
    }
  }
  afterInit();
}

void ReadAloudPanel::init0() {
  for (unsigned k = 0; k < parNum_; ++k) {
    if (Node* par = child(numbered(media::kParagraphStem, k))) {
      par->on(Event::Click, this, &ReadAloudPanel::navegatevoices0);
      par->setHandCursor(true);
      par->setPointerAsWhole(true);
    }
    if (Node* box = child(numbered(kBox, k))) box->setVisible(false);
  }
}

// Has to run before the clicked button and box are shown, or it would undo their highlight.
void ReadAloudPanel::resetButtons() {
  for (unsigned k = 0; k < voicesNum_; ++k)
    if (Clip* read = numberedClip(media::kReadStem, k)) read->showFrame(1);
  for (unsigned k = 0; k < parNum_; ++k) {
    if (Clip* par = numberedClip(media::kParagraphStem, k)) par->showFrame(1);
    if (Node* box = child(numbered(kBox, k))) box->setVisible(false);
  }
}

// A paragraph click only returns the objects to frame 1. A read click also shows frame 2 of the
// object with its index, if there is one: with objNum 2, read button 1 lights object 1 and read
// button 3 lights none.
void ReadAloudPanel::applyObjectRule(bool readClicked) {
  for (unsigned k = 0; k < params_.objNum; ++k)
    if (Clip* obj = numberedClip(kObject, k)) obj->showFrame(1);
  if (readClicked && currentClickedNum_ < params_.objNum)
    if (Clip* obj = numberedClip(kObject, currentClickedNum_)) obj->showFrame(2);
}

void ReadAloudPanel::navegatevoices(const EventInfo& e) {
  stage().sound().stopAll();
  // One handler serves all the read buttons, so the index comes from the name of the button it was
  // wired to, past the stem.
  currentClickedNum_ = indexAfter(e.currentTarget->name(), media::kReadStem.size());
  stage().log().write("currentClickedNumLAst==" + std::to_string(currentClickedNum_));
  resetButtons();
  applyObjectRule(true);
  if (Clip* clicked = e.currentTarget->asClip()) clicked->showFrame(2);
  loadSound();
}

// Unlike a read click, this one shows the paragraph's box and lights no object.
void ReadAloudPanel::navegatevoices0(const EventInfo& e) {
  stage().sound().stopAll();
  currentClickedNum_ = indexAfter(e.currentTarget->name(), media::kParagraphStem.size());
  stage().log().write("hiiiiiiiii" + std::to_string(currentClickedNum_));
  resetButtons();
  applyObjectRule(false);
  if (Node* box = child(numbered(kBox, currentClickedNum_))) box->setVisible(true);
  if (Clip* clicked = e.currentTarget->asClip()) clicked->showFrame(2);
  loadSound0();
}

void ReadAloudPanel::loadSound() { playNarration(media::kReadStem); }
void ReadAloudPanel::loadSound0() { playNarration(media::kParagraphStem); }

// The page and the parent's frame are read now, at the click: the same button plays another file
// once its parent or the navigator shows another frame.
void ReadAloudPanel::playNarration(std::string_view stem) {
  // The previous narration is let go before the slot takes the new one.
  narration_.clear(stage().sound());
  const SoundPlace at = soundPlaceOf(*this);
  stage().log().write("currentFrame====" + std::to_string(at.parentFrame));
  narration_.start(stage().sound(), narrationPath(params_, stem, currentClickedNum_, at));
}

}  // namespace ebook
