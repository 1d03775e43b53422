#include "shell/IntroClip.hpp"

namespace ebook {

IntroClip::IntroClip(Stage& stage, const ClipClass& cls, int playFrame)
    : Clip(stage, cls), hover_(stage, HoverStyle::Plain), playFrame_(playFrame) {}

void IntroClip::enteredFrame(int frame) {
  if (frame != playFrame_) return;
  stop();
  hover_.loadPop();
  if (Node* play = child("play_btn")) {
    play->on(Event::Click, this, &IntroClip::Play_fun);
    play->setHandCursor(true);
    hover_.wire(*play);
  }
}

void IntroClip::Play_fun(const EventInfo&) {
  if (Clip* root = parent() ? parent()->asClip() : nullptr) root->showFrame(2);
}

}  // namespace ebook
