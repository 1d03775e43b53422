/*
 * Grows a button and plays a pop when the pointer enters it, then shrinks it back when the pointer
 * leaves. The owner calls loadPop once in its set-up and wire for each button; both handlers take
 * the button from the event, so one object serves several buttons.
 */
#include "shell/HoverFeedback.hpp"

#include "names/MediaPaths.hpp"
#include "platform/Clip.hpp"
#include "platform/Stage.hpp"

namespace ebook {

KindSound HoverFeedback::popSound() { return KindSound::effect(std::string(media::kPop), "pop"); }

void HoverFeedback::loadPop() { mySound0_ = Sound(stage_.sound(), std::string(media::kPop)); }

void HoverFeedback::wire(Node& button) {
  button.on(Event::Enter, this, &HoverFeedback::over);
  button.on(Event::Leave, this, &HoverFeedback::out);
}

void HoverFeedback::scaleTo(Node& button, double scale, double seconds) {
  const EasingFn elastic = easingByName("easeoutelastic");
  // Both axes get the same target, time and easing, so the button keeps its proportions.
  stage_.tweens().start(button, TweenProperty::ScaleX, scale, seconds, elastic);
  stage_.tweens().start(button, TweenProperty::ScaleY, scale, seconds, elastic);
}

void HoverFeedback::over(const EventInfo& e) {
  currentClicked_ = e.currentTarget;
  scaleTo(*currentClicked_, kOverScale, 1);
  if (style_ == HoverStyle::Highlight) {
    if (Clip* c = currentClicked_->asClip()) c->showFrame(2);
    // Has to come before play() below, or it would silence the pop too.
    stage_.sound().stopAll();
  }
  mySound0_.play();
}

void HoverFeedback::out(const EventInfo& e) {
  currentClicked_ = e.currentTarget;
  scaleTo(*currentClicked_, 1, 0.5);
  if (style_ == HoverStyle::Highlight)
    if (Clip* c = currentClicked_->asClip()) c->showFrame(1);
}

}  // namespace ebook
