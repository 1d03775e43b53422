/*
 * Holds the book on one of its two frames and runs the exit dialog from opening to closing or
 * quitting. The root does not leave a frame by itself: the intro turns it to frame 2 and the units
 * menu's home button turns it back to frame 1, which runs the start set-up again. That set-up
 * creates the dialog, Exit_ puts it on top and wires its buttons, and those lead to
 * closeExitDialog or quitBook.
 */
#include "shell/RootScreen.hpp"

#include "names/KindNames.hpp"
#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {
constexpr const char* kExitButton = "exit_btn";
constexpr const char* kYes = "yes_mc";
constexpr const char* kNo = "no_mc";
}  // namespace

RootScreen::Params RootScreen::readParams(ParamReader& in) { return {in.classRef("exitDialog", kinds::kExitDialog)}; }

KindContract RootScreen::contract(const Params& params) {
  KindContract c;
  c.role = "root screen";
  c.standing = Standing::BookRoot;
  c.leastFrames = 2;
  c.framesWhy = "frame 1 the start frame, frame 2 the units frame";
  // Needed on both frames, though only the frame 1 set-up wires it.
  c.children.push_back({kExitButton, ChildSort::Element, {1, 2}, Control::Exit});
  c.instances = {{std::string(kinds::kIntro), "intro", FrameSpan::only(1)},
                 {std::string(kinds::kUnitsArea), "units area", FrameSpan::only(2)}};
  // Listed as a use and not among the instances, because code creates the dialog and no frame
  // holds it.
  c.uses.push_back({params.exitDialog, "exit dialog"});
  c.sounds.push_back(HoverFeedback::popSound());
  return c;
}

KindContract RootScreen::exitDialogContract() {
  KindContract c;
  c.role = "exit dialog";
  c.standing = Standing::Dialog;
  c.children = {{kYes, ChildSort::Element, FrameSpan::only(1), Control::Quit},
                {kNo, ChildSort::Element, FrameSpan::only(1), Control::Close}};
  return c;
}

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
  if (Node* exit = child(kExitButton)) {
    exit->on(Event::Click, this, &RootScreen::Exit_);
    exit->setHandCursor(true);
    hover_.wire(*exit);
  }
  // One dialog for the life of the root: a later run of this set-up keeps it.
  if (!Exit_mc) {
    // Only created here, not added: it stays out of the display until Exit_ runs. If creation
    // gives nothing, a click on the exit button has no effect.
    Exit_mc = stage().create(params_.exitDialog);
    if (Exit_mc) Exit_mc->setPosition({0, 0});
  }
}

void RootScreen::Exit_(const EventInfo&) {
  if (!Exit_mc) return;
  addChild(Exit_mc);  // on top of everything; already shown, it is only brought to the top
  Node* yes = Exit_mc->child(kYes);
  Node* no = Exit_mc->child(kNo);
  // Runs at each opening, on the same two buttons, since the dialog is kept between openings;
  // either button may be absent.
  for (Node* button : {no, yes})
    if (button) hover_.wire(*button);
  if (no) no->on(Event::Click, this, &RootScreen::closeExitDialog);
  if (yes) yes->on(Event::Click, this, &RootScreen::quitBook);
  for (Node* button : {yes, no})
    if (button) button->setHandCursor(true);
}

void RootScreen::closeExitDialog(const EventInfo&) {
  // Removes the dialog only while it is a child of this root. Exit_mc still owns it afterwards, so
  // it can be opened again.
  if (Exit_mc && Exit_mc->parent() == this) removeChild(Exit_mc.get());
}

// Only raises a flag; nothing is torn down within the click handler.
void RootScreen::quitBook(const EventInfo&) { stage().desktop().quit = true; }

}  // namespace ebook
