#include "pages/SubPageNavigator.hpp"

#include <algorithm>

#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {

KindContract SubPageNavigator::contract() {
  KindContract c;
  c.role = "sub-page navigator";
  c.standing = Standing::Page;
  c.leastFrames = 2;
  c.framesWhy = "its frames are its inner pages";
  c.children = pageButtonNeeds();
  c.sounds.push_back(KindSound::effect(std::string(media::kInnerPageTurn), "page turn"));
  return c;
}

void SubPageNavigator::enteredFrame(int frame) {
  if (frame == 1) setUp();
}

void SubPageNavigator::setUp() {
  stop();
  color = ColorObject{};
  stage().sound().stopAll();
  initi();
}

void SubPageNavigator::initi() { initPageButtons(*this, color, &SubPageNavigator::nextFun, &SubPageNavigator::backFun); }

// Created anew for each turn, from the tree outside "AllUn".
void SubPageNavigator::playClick() { stage().sound().play(std::string(media::kInnerPageTurn)); }

void SubPageNavigator::nextFun(const EventInfo&) {
  stage().sound().stopAll();
  playClick();
  for (Node* b : {child(kNextButton), child(kBackButton)})
    if (b) b->setHandCursor(true);
  showFrame(std::min(currentFrame() + 1, totalFrames()));
  if (currentFrame() == totalFrames()) setPageButton(child(kNextButton), PageButtonState::Dimmed, color);
  enableBack(child(kBackButton), color);
}

// Unlike next, back shows the page before it stops the sounds and clicks, so the click is heard
// also when back returns to frame 1 (whose set-up stops all sounds).
void SubPageNavigator::backFun(const EventInfo&) {
  showFrame(std::max(currentFrame() - 1, 1));
  stage().sound().stopAll();
  playClick();
  setPageButton(child(kNextButton), PageButtonState::Normal, color);
}

}  // namespace ebook
