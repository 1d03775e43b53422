#include "shell/IntroClip.hpp"

namespace ebook {

IntroClip::Params IntroClip::readParams(ParamReader& in) {
  const int frame = in.integer("playFrame", 1);
  const int last = in.clipClass().frames;
  if (frame > last) in.misfit("playFrame", "'playFrame' " + std::to_string(frame) + " is past the intro's last frame " + std::to_string(last));
  return {frame};
}

IntroClip::IntroClip(Stage& stage, const ClipClass& cls, Params params)
    : Clip(stage, cls), hover_(stage, HoverStyle::Plain), playFrame_(params.playFrame) {}

void IntroClip::enteredFrame(int frame) {
  if (frame != playFrame_) return;
  stop();
  hover_.loadPop();
  if (Node* play = playButton()) {
    play->on(Event::Click, this, &IntroClip::Play_fun);
    play->setHandCursor(true);
    hover_.wire(*play);
  }
}

void IntroClip::Play_fun(const EventInfo&) {
  if (Clip* root = parent() ? parent()->asClip() : nullptr) root->showFrame(2);
}

}  // namespace ebook
