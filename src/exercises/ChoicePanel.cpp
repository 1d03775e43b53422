/*
 * Switches the check and try-again buttons between live and inert, and shows or closes the
 * overlays after a check. A derived class supplies the button actions, finalResult and PlayAgain,
 * and calls the steps here from its own code. A button the clip lacks is skipped.
 */
#include "exercises/ChoicePanel.hpp"

namespace ebook {
namespace {

void setLive(Node* button, bool live) {
  if (!button) return;
  button->setTakesPointer(live);
  button->setHandCursor(live);
}

}  // namespace

ChoicePanel::ChoicePanel(Stage& stage, const ClipClass& cls, const OverlayPair& overlays)
    : Clip(stage, cls), overlays_(*this, overlays) {}

void ChoicePanel::makeCheckLive() {
  Node* check = child(kCheckButton);
  setLive(check, true);
  // finalResult is virtual, so the click runs the derived class's override although the base's
  // member is named here. makeCheckInert must name the same member to take it off.
  if (check) check->on(Event::Click, this, &ChoicePanel::finalResult);
}

void ChoicePanel::makeCheckInert() {
  Node* check = child(kCheckButton);
  setLive(check, false);
  if (check) check->off(Event::Click, this, &ChoicePanel::finalResult);
}

void ChoicePanel::createRefreshBtn() {
  Node* again = child(kTryAgainButton);
  setLive(again, true);
  if (again) again->on(Event::Click, this, &ChoicePanel::PlayAgain);
}

void ChoicePanel::removeRefreshBtn() {
  Node* again = child(kTryAgainButton);
  setLive(again, false);
  if (again) again->off(Event::Click, this, &ChoicePanel::PlayAgain);
}

// The choices lose just the pointer, and none may be null.
void ChoicePanel::acceptAnswers(const std::vector<Node*>& choices) {
  overlays_.showCorrect(Handler::of(this, &ChoicePanel::removegood));
  makeCheckInert();
  createRefreshBtn();
  for (Node* choice : choices) choice->setTakesPointer(false);
}

void ChoicePanel::numberOfTry() { overlays_.showWrongAtCount(Handler::of(this, &ChoicePanel::removeTry)); }

void ChoicePanel::clearForTryAgain() {
  overlays_.clearForTryAgain();
  removeRefreshBtn();
}

void ChoicePanel::removeTry(const EventInfo&) { overlays_.closeWrong(); }

void ChoicePanel::removegood(const EventInfo&) { overlays_.closeCorrect(); }

}  // namespace ebook
