#pragma once

#include <memory>

#include <string>
#include <string_view>

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"
#include "platform/ParamReader.hpp"
#include "shell/HoverFeedback.hpp"

namespace ebook {

// The outermost clip: the intro on its start frame, the units area on its units frame, the exit
// button on both, and the one exit dialog, added on top while it is open.
class RootScreen : public Clip {
 public:
  struct Params {
    std::string exitDialog;  // the class of the exit dialog
  };
  static Params readParams(ParamReader& in);
  static KindContract contract(const Params& params);
  // The exit dialog has no behaviour of its own: the root wires its buttons.
  static KindContract exitDialogContract();

  RootScreen(Stage& stage, const ClipClass& cls, Params params);
  Clip* exitDialog() const { return Exit_mc.get(); }

 protected:
  void enteredFrame(int frame) override;

 private:
  void startFrameSetUp();
  void Exit_(const EventInfo& e);
  void closeExitDialog(const EventInfo& e);
  void quitBook(const EventInfo& e);

  Params params_;
  HoverFeedback hover_;
  std::shared_ptr<Clip> Exit_mc;
};

}  // namespace ebook
