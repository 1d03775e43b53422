#pragma once

#include "platform/KindContract.hpp"
#include "platform/Node.hpp"
#include "platform/Sound.hpp"

namespace ebook {

class Stage;

// The two hover variants of the shell's buttons: plain grows and pops; highlight also shows the
// button's frame 2 and silences every other sound before its pop.
enum class HoverStyle { Plain, Highlight };

// One per owner (root, intro, units menu, host). It acts only on the button the latest pointer event
// concerned (`currentClicked`).
class HoverFeedback {
 public:
  HoverFeedback(Stage& stage, HoverStyle style) : stage_(stage), style_(style) {}
  // The pop every owner plays on hover, for its contract.
  static KindSound popSound();
  // The scale of a button with the pointer over it.
  static constexpr double kOverScale = 1.1;
  // Loads the owner's pop sound; the owner's set-up calls it.
  void loadPop();
  // Attaches over and out to the button's pointer enter and leave (again adds nothing).
  void wire(Node& button);
  void over(const EventInfo& e);
  void out(const EventInfo& e);

 private:
  void scaleTo(Node& button, double scale, double seconds);
  Stage& stage_;
  HoverStyle style_;
  Sound mySound0_;
  Node* currentClicked_ = nullptr;
};

}  // namespace ebook
