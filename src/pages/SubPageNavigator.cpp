#include "pages/SubPageNavigator.hpp"

#include <algorithm>

#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {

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
  for (Node* b : {child("next_mc"), child("back_mc")})
    if (b) b->setHandCursor(true);
  showFrame(std::min(currentFrame() + 1, totalFrames()));
  if (currentFrame() == totalFrames()) setPageButton(child("next_mc"), PageButtonState::Dimmed, color);
  enableBack(child("back_mc"), color);
}

// Unlike next, back shows the page before it stops the sounds and clicks, so the click is heard
// also when back returns to frame 1 (whose set-up stops all sounds).
void SubPageNavigator::backFun(const EventInfo&) {
  showFrame(std::max(currentFrame() - 1, 1));
  stage().sound().stopAll();
  playClick();
  setPageButton(child("next_mc"), PageButtonState::Normal, color);
}

}  // namespace ebook
