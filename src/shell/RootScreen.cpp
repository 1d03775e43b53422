#include "shell/RootScreen.hpp"

#include "platform/Stage.hpp"
#include "names/KindNames.hpp"

namespace ebook {

RootScreen::Params RootScreen::readParams(ParamReader& in) { return {in.classRef("exitDialog", kinds::kExitDialog)}; }

RootScreen::RootScreen(Stage& stage, const ClipClass& cls, Params params)
    : Clip(stage, cls), params_(std::move(params)), hover_(stage, HoverStyle::Plain) {}

void RootScreen::enteredFrame(int frame) {
  if (frame == 1) startFrameSetUp();
  if (frame == 2) stop();
}

void RootScreen::startFrameSetUp() {
  stage().desktop().fullScreen = true;
  stop();
  hover_.loadPop();
  if (Node* exit = child("exit_btn")) {
    exit->on(Event::Click, this, &RootScreen::Exit_);
    exit->setHandCursor(true);
    hover_.wire(*exit);
  }
  // One dialog for the life of the root: a later run of this set-up keeps it.
  if (!Exit_mc) {
    Exit_mc = stage().create(params_.exitDialog);
    if (Exit_mc) Exit_mc->setPosition({0, 0});
  }
}

void RootScreen::Exit_(const EventInfo&) {
  if (!Exit_mc) return;
  addChild(Exit_mc);  // on top of everything; already shown, it is only brought to the top
  Node* yes = Exit_mc->child("yes_mc");
  Node* no = Exit_mc->child("no_mc");
  for (Node* button : {no, yes})
    if (button) hover_.wire(*button);
  if (no) no->on(Event::Click, this, &RootScreen::closeExitDialog);
  if (yes) yes->on(Event::Click, this, &RootScreen::quitBook);
  for (Node* button : {yes, no})
    if (button) button->setHandCursor(true);
}

void RootScreen::closeExitDialog(const EventInfo&) {
  if (Exit_mc && Exit_mc->parent() == this) removeChild(Exit_mc.get());
}

void RootScreen::quitBook(const EventInfo&) { stage().desktop().quit = true; }

}  // namespace ebook
