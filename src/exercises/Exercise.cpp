/*
 * Drives an exercise from set-up through checks to try again, leaving the answers themselves to
 * the virtual steps of each kind. Entering frame 1 prepares and sets up; a check calls
 * markAnswers, then either shows the wrong overlay or shows the correct one and locks. Try again
 * clears and sets up once more, without prepare.
 */
#include "exercises/Exercise.hpp"

namespace ebook {
namespace {

void setLive(Node* button, bool live) {
  if (!button) return;
  button->setTakesPointer(live);
  button->setHandCursor(live);
}

}  // namespace

Exercise::Exercise(Stage& stage, const ClipClass& cls, const OverlayPair& overlays, WrongFrame wrongFrame)
    : Clip(stage, cls), overlays_(*this, overlays), wrongFrame_(wrongFrame) {}

void Exercise::enteredFrame(int frame) {
  if (frame != 1) return;
  stop();
  overlays_.resetCount();
  // prepare comes first because set-up may work on what it collects, as the drag-and-drop pairs
  // are.
  prepare();
  setUpAnswers();
}

// This changes the click action alone; setCheck also switches the pointer and hand cursor.
void Exercise::wireCheck(Wiring wiring) {
  Node* check = checkButton();
  if (!check) return;
  if (wiring == Wiring::On) check->on(Event::Click, this, &Exercise::check);
  else check->off(Event::Click, this, &Exercise::check);
}

void Exercise::wireTryAgain(Wiring wiring) {
  Node* again = tryAgainButton();
  if (!again) return;
  if (wiring == Wiring::On) again->on(Event::Click, this, &Exercise::tryAgain);
  else again->off(Event::Click, this, &Exercise::tryAgain);
}

void Exercise::setCheck(Liveness liveness) {
  setLive(checkButton(), liveness == Liveness::Live);
  wireCheck(liveness == Liveness::Live ? Wiring::On : Wiring::Off);
}

void Exercise::setTryAgain(Liveness liveness) {
  setLive(tryAgainButton(), liveness == Liveness::Live);
  wireTryAgain(liveness == Liveness::Live ? Wiring::On : Wiring::Off);
}

void Exercise::lockChoices(const std::vector<Node*>& choices) {
  setCheck(Liveness::Inert);
  setTryAgain(Liveness::Live);
  for (Node* choice : choices) choice->setTakesPointer(false);
}

void Exercise::check(const EventInfo&) {
  if (!markAnswers()) {
    overlays_.showWrong(wrongFrame_, Handler::of(this, &Exercise::closeWrong));
    return;
  }
  overlays_.showCorrect(Handler::of(this, &Exercise::closeCorrect));
  lockAnswers();
}

// The overlays go and the count starts over; set-up empties, unlocks and wires the answers again.
void Exercise::tryAgain(const EventInfo&) {
  // Clearing must precede set-up: the choice exercise removes its old selectors here before set-up
  // adds others with the same names.
  clearAnswers();
  overlays_.clearForTryAgain();
  setUpAnswers();
}

void Exercise::closeCorrect(const EventInfo&) { overlays_.closeCorrect(); }
void Exercise::closeWrong(const EventInfo&) { overlays_.closeWrong(); }

}  // namespace ebook
