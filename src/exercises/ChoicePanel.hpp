#pragma once

#include <vector>

#include "exercises/ExerciseOverlays.hpp"
#include "platform/Clip.hpp"

namespace ebook {

// What choice and select exercises share: the check button (`checkBtn`) and the try-again button
// (`againBtn`), each live or inert; the failed check that shows the wrong overlay at the try count;
// the steps of a right check; and closing the overlays.
class ChoicePanel : public Clip {
 protected:
  ChoicePanel(Stage& stage, const ClipClass& cls, const OverlayPair& overlays);

  // The check and try-again actions of the kind.
  virtual void finalResult(const EventInfo& e) = 0;
  virtual void PlayAgain(const EventInfo& e) = 0;

  // A live button takes the pointer, shows the hand cursor and runs its action; an inert one does none.
  void makeCheckLive();
  void makeCheckInert();
  void createRefreshBtn();
  void removeRefreshBtn();

  // A right check: the correct overlay, the check button inert, try-again live, the choices locked.
  void acceptAnswers(const std::vector<Node*>& choices);
  void numberOfTry();
  void resetTryCount() { overlays_.resetCount(); }
  // The part of try again that both kinds share: overlays gone, try count 1, try-again inert.
  void clearForTryAgain();

 private:
  void removeTry(const EventInfo& e);
  void removegood(const EventInfo& e);

  ExerciseOverlays overlays_;
};

}  // namespace ebook
