#pragma once

#include <string_view>

#include "platform/Clip.hpp"
#include "platform/ParamReader.hpp"
#include "shell/HoverFeedback.hpp"

namespace ebook {

// The intro animation; it plays from frame 1 and comes to life at its last scripted frame, where it
// stops and wires its play button.
class IntroClip : public Clip {
 public:
  struct Params {
    int playFrame = 1;  // where it stops and wires its play button
  };
  static Params readParams(ParamReader& in);
  static KindContract contract(const Params& params);

  IntroClip(Stage& stage, const ClipClass& cls, Params params);
  // The button that ends the intro; it takes clicks from the play frame on.
  Node* playButton() const;

 protected:
  void enteredFrame(int frame) override;

 private:
  void Play_fun(const EventInfo& e);
  HoverFeedback hover_;
  int playFrame_;
};

}  // namespace ebook
