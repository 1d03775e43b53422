#pragma once

#include <memory>
#include <string>

#include "exercises/OverlayPair.hpp"
#include "platform/Handler.hpp"
#include "platform/KindContract.hpp"

namespace ebook {

class Clip;

// The overlays of one exercise, shared by every kind: the open correct overlay (`fullAnswer`), the
// open wrong overlay (`feedBack`) and the try count (`counter`) that picks the wrong overlay's frame.
// The exercise passes its own close handler, which is attached to the overlay's `exitTry`.
//
// An exercise holds at most one overlay of each kind: a check while a wrong overlay is open removes
// it before the check shows its result, so no overlay is ever left on screen without its close button.
class ExerciseOverlays {
 public:
  ExerciseOverlays(Clip& exercise, OverlayPair pair);

  void showCorrect(Handler close);
  // The overlay shows its frame 2 with its sound at every wrong check, or (at the try count) frame
  // n + 1 at the n-th wrong check since set-up or try again.
  void showWrong(WrongFrame frame, Handler close);

  void closeCorrect() { close(fullAnswer); }
  void closeWrong() { close(feedBack); }
  // Try again: both overlays go and the try count starts over.
  void clearForTryAgain();
  void resetCount() { counter = 1; }

 private:
  struct Open {
    std::weak_ptr<Clip> clip;
    HandlerKey close;
  };
  std::shared_ptr<Clip> open(const std::string& className, Handler close, Open& slot);
  void close(Open& slot);

  Clip& exercise_;
  OverlayPair pair_;
  Open fullAnswer;
  Open feedBack;
  int counter = 1;
};

}  // namespace ebook
