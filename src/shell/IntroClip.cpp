/*
 * Runs the intro up to its play frame, stops it there and brings the play button to life; a click
 * then turns the parent clip to frame 2. The play frame is read from the parameters, checked
 * against the clip's length, and used by both the contract and the running clip.
 */
#include "shell/IntroClip.hpp"

namespace ebook {
namespace {
constexpr const char* kPlayButton = "play_btn";
}

IntroClip::Params IntroClip::readParams(ParamReader& in) {
  const int frame = in.integer("playFrame", 1);
  const int last = in.clipClass().frames;
  // A play frame past the end would never be entered, so the intro would never stop for its
  // button: 31 in a clip of 30 frames is reported, 30 is accepted.
  if (frame > last) in.misfit("playFrame", "'playFrame' " + std::to_string(frame) + " is past the intro's last frame " + std::to_string(last));
  return {frame};
}

KindContract IntroClip::contract(const Params& params) {
  KindContract c;
  c.role = "intro";
  c.autoplay = true;
  c.leastFrames = params.playFrame;
  c.framesWhy = "the logic stops it on frame " + std::to_string(params.playFrame) + " and wires play_btn there";
  c.children.push_back({kPlayButton, ChildSort::Element, FrameSpan::only(params.playFrame), Control::Play});
  c.sounds.push_back(HoverFeedback::popSound());
  return c;
}

Node* IntroClip::playButton() const { return child(kPlayButton); }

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
  // Without a parent, or with one that is not a clip, the click does nothing.
  if (Clip* root = parent() ? parent()->asClip() : nullptr) root->showFrame(2);
}

}  // namespace ebook
