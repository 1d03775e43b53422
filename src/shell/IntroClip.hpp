#pragma once

#include "platform/Clip.hpp"
#include "shell/HoverFeedback.hpp"

namespace ebook {

// The intro animation; it plays from frame 1 and comes to life at its last scripted frame, where it
// stops and wires its play button.
class IntroClip : public Clip {
 public:
  IntroClip(Stage& stage, const ClipClass& cls, int playFrame);

 protected:
  void enteredFrame(int frame) override;

 private:
  void Play_fun(const EventInfo& e);
  HoverFeedback hover_;
  int playFrame_;
};

}  // namespace ebook
