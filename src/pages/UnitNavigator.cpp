/*
 * Turns a unit's pages, one to a frame, and keeps narration, page buttons and section tabs in step
 * with the page shown. Entering page 1 runs the whole set-up: page-turn sound, narration, button
 * handlers and tabs. After that the next, back and tab handlers silence what is playing, move to
 * the new page and set the buttons and tabs to match. Each frame entered also preloads narration
 * for the pages one move away. The contract and the handlers build tab names and section labels
 * with the same two functions, so the names checked are the names used.
 */
#include "pages/UnitNavigator.hpp"

#include <algorithm>

#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {
constexpr unsigned kTabs = 3;
constexpr const char* kTab = "btn";
constexpr const char* kSection = "fr";  // fr0 labels the first page of section 0
}  // namespace

std::string UnitNavigator::tabName(unsigned section) { return numbered(kTab, section); }
std::string UnitNavigator::sectionLabel(unsigned section) { return numbered(kSection, section); }

KindContract UnitNavigator::contract(const Params& params) {
  KindContract c;
  c.role = "navigator";
  c.frameNoun = "page";
  c.standing = Standing::Pages;
  c.folder = "un" + std::to_string(params.unit);
  c.children = pageButtonNeeds();
  ChildGroup tabs{{}, ChildGroup::Look::OnFrame2, 1, 1, "tabs"};  // the tab of the section in effect
  for (unsigned k = 0; k < kTabs; ++k) {
    tabs.children.push_back(tabName(k));
    c.children.push_back({tabName(k), ChildSort::Button, FrameSpan::every(), Control::Tab});
    c.labels.push_back({sectionLabel(k), "the first page of section " + std::to_string(k)});
  }
  c.groups.push_back(std::move(tabs));
  for (int page = 1; page < params.threshold; ++page) {
    if (!params.narrated(page)) continue;
    KindSound narration;
    narration.path = [unit = params.unit, page](const SoundPlace&) { return media::pageNarration(unit, unsigned(page)); };
    narration.source = KindSound::Text::Narration;
    narration.frame = page;
    narration.channel = KindSound::Channel::Narration;
    c.sounds.push_back(std::move(narration));
    // Pages come in rising order, so the last narrated one decides: with threshold 5 and page 3
    // excluded, pages 1, 2 and 4 are narrated and this ends at 4.
    c.leastFrames = page;
    c.framesWhy = "the logic narrates pages up to " + std::to_string(page);
  }
  c.sounds.push_back(KindSound::effect(std::string(media::kPageTurn), "page turn"));
  return c;
}

bool UnitNavigatorParams::narrated(int page) const {
  return page < threshold && std::find(excluded.begin(), excluded.end(), page) == excluded.end();
}

UnitNavigatorParams readUnitNavigatorParams(ParamReader& in) {
  UnitNavigatorParams p;
  p.unit = unsigned(in.integer("unit", 1));
  p.threshold = in.integer("threshold", 1);
  p.excluded = in.optionalIntegers("excluded", 1);
  const int last = in.clipClass().frames;
  // An excluded page past the clip's last frame is reported by its index and stays in the list.
  for (std::size_t i = 0; i < p.excluded.size(); ++i)
    if (p.excluded[i] > last)
      in.misfitItem("excluded", i, "excluded page " + std::to_string(p.excluded[i]) + " is past the last page " + std::to_string(last));
  return p;
}

UnitNavigator::UnitNavigator(Stage& stage, const ClipClass& cls, UnitNavigatorParams params)
    : Clip(stage, cls), params_(std::move(params)) {}

void UnitNavigator::enteredFrame(int frame) {
  if (frame == 1) pageOneSetUp();
  preloadNarrationsAhead();
}

// The narration of each page the pupil may go to next, so that it can start as soon as the page turns.
void UnitNavigator::preloadNarrationsAhead() {
  for (const int f : framesAhead())
    if (params_.narrated(f)) stage().sound().preload(media::pageNarration(params_.unit, unsigned(f)));
}

// Runs on each entry to page 1, not only the first, so button colours and tabs start afresh when
// the pupil comes back.
void UnitNavigator::pageOneSetUp() {
  stop();
  color = ColorObject{};
  myExternalSound = Sound(stage().sound(), std::string(media::kPageTurn));
  loadSound();
  initi();
}

void UnitNavigator::initi() {
  initPageButtons(*this, color, &UnitNavigator::nextFun, &UnitNavigator::backFun);
  for (unsigned k = 0; k < kTabs; ++k) {
    if (Clip* t = tab(k)) {
      t->on(Event::Press, this, &UnitNavigator::threeButton);
      t->setHandCursor(true);
      t->showFrame(1);
    }
  }
  // Must follow the loop, which puts each tab back on frame 1.
  if (Clip* first = tab(0)) first->showFrame(2);
}

std::vector<int> UnitNavigator::framesAhead() const {
  std::vector<int> frames;
  // Refuses pages outside the clip, the current page and repeats. On page 1 of 10, with sections
  // starting at 1, 4 and 8, the result is 2, 4, 8.
  const auto add = [&](int f) {
    if (f >= 1 && f <= totalFrames() && f != currentFrame() && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  };
  add(currentFrame() + 1);
  add(currentFrame() - 1);
  for (unsigned k = 0; k < kTabs; ++k)
    if (const auto f = clipClass().frameOfLabel(sectionLabel(k))) add(*f);
  return frames;
}

// Takes the page from currentFrame(), so a handler must turn the page before calling this.
void UnitNavigator::loadSound() {
  stage().sound().stopAll();
  title_.start(stage().sound(), media::pageNarration(params_.unit, unsigned(currentFrame())));
}

// Null when there is no such child or it is not a clip, so callers test the result.
Clip* UnitNavigator::tab(unsigned index) const {
  Node* n = child(tabName(index));
  return n ? n->asClip() : nullptr;
}

void UnitNavigator::showTab(unsigned index) {
  for (unsigned k = 0; k < kTabs; ++k)
    if (Clip* t = tab(k)) t->showFrame(1);
  if (Clip* t = tab(index)) t->showFrame(2);
}

void UnitNavigator::highlightSectionInEffect() {
  for (unsigned k = 0; k < kTabs; ++k)
    if (Clip* t = tab(k)) t->showFrame(1);
  const std::string label = currentLabel();
  if (label.empty()) return;
  stage().log().write(label);
  // The number starts after the two letters of kSection, so fr2 gives 2; a prefix of another
  // length needs another offset here.
  const unsigned section = indexAfter(label, 2);
  if (Clip* t = tab(section)) t->showFrame(2);
}

void UnitNavigator::nextFun(const EventInfo&) {
  stage().sound().stopAll();
  for (Node* b : {child(kNextButton), child(kBackButton)})
    if (b) b->setHandCursor(true);
  // The new page's components run their set-ups inside showFrame, before the click and the
  // narration start, so a sound one of them plays in its set-up is cut on narrated pages.
  showFrame(std::min(currentFrame() + 1, totalFrames()));
  myExternalSound.play();
  // Asked after the frame has moved, so the new page is judged, not the one left.
  if (params_.narrated(currentFrame())) loadSound();
  if (currentFrame() == totalFrames()) setPageButton(child(kNextButton), PageButtonState::Dimmed, color);
  enableBack(child(kBackButton), color);
  highlightSectionInEffect();
}

void UnitNavigator::backFun(const EventInfo&) {
  stage().sound().stopAll();
  // Entering page 1 runs the page-1 set-up right here (narration, back dimmed, first tab lit).
  showFrame(std::max(currentFrame() - 1, 1));
  myExternalSound.play();
  if (params_.narrated(currentFrame())) loadSound();
  setPageButton(child(kNextButton), PageButtonState::Normal, color);
  highlightSectionInEffect();
}

void UnitNavigator::threeButton(const EventInfo& e) {
  // Three is the length of kTab: pressing btn1 gives section 1 and so the label fr1.
  const unsigned section = indexAfter(e.currentTarget->name(), 3);
  stage().sound().stopAll();
  showTab(section);
  showFrame(sectionLabel(section));
  // Both go to normal first and are then dimmed where needed, since a section may begin on the
  // first or last page.
  setPageButton(child(kNextButton), PageButtonState::Normal, color);
  setPageButton(child(kBackButton), PageButtonState::Normal, color);
  if (currentFrame() == totalFrames()) setPageButton(child(kNextButton), PageButtonState::Dimmed, color);
  if (currentFrame() == 1) setPageButton(child(kBackButton), PageButtonState::Dimmed, color);
}

}  // namespace ebook
