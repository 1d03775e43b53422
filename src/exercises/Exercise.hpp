#pragma once

#include <vector>

#include "exercises/ExerciseOverlays.hpp"
#include "exercises/OverlayPair.hpp"
#include "platform/Clip.hpp"

namespace ebook {

// What the four exercise kinds share: on frame 1 it stops and starts the try count; the check button
// (`checkBtn`) runs the check, which shows the correct overlay and locks the answers when every answer
// is right, or the wrong overlay otherwise; the try-again button (`againBtn`) closes the overlays,
// starts the count over and sets the answers up again. Each kind brings its own small steps.
class Exercise : public Clip {
 protected:
  enum class Wiring { On, Off };
  // A live button takes the pointer, shows the hand cursor and runs its action; an inert one does none.
  enum class Liveness { Live, Inert };

  Exercise(Stage& stage, const ClipClass& cls, const OverlayPair& overlays, WrongFrame wrongFrame);

  // Frame 1 only, before the first set-up.
  virtual void prepare() {}
  // At frame 1 and after each try again: the answers wired, the buttons as the kind shows them.
  virtual void setUpAnswers() = 0;
  // A check: the wrong answers cleared or sent back; whether all were right.
  virtual bool markAnswers() = 0;
  // After a right check: the answers take nothing and the buttons rest until try again.
  virtual void lockAnswers() = 0;
  // Try again, before the answers are set up again.
  virtual void clearAnswers() = 0;

  Node* checkButton() const { return child(kCheckButton); }
  Node* tryAgainButton() const { return child(kTryAgainButton); }
  // The buttons run the check and try again, or stop running them (again adds or removes nothing).
  void wireCheck(Wiring wiring);
  void wireTryAgain(Wiring wiring);
  void setCheck(Liveness liveness);
  void setTryAgain(Liveness liveness);
  // The lock of the choosing kinds: the check button inert, try again live, the choices taking nothing.
  void lockChoices(const std::vector<Node*>& choices);

 private:
  void enteredFrame(int frame) final;
  void check(const EventInfo& e);
  void tryAgain(const EventInfo& e);
  void closeCorrect(const EventInfo& e);
  void closeWrong(const EventInfo& e);

  ExerciseOverlays overlays_;
  WrongFrame wrongFrame_;
};

}  // namespace ebook
