#pragma once

#include <string>

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"
#include "platform/ParamReader.hpp"
#include "platform/Sound.hpp"

namespace ebook {

struct WordReaderParams {
  unsigned voicesNum = 1;
  Event startsOn = Event::Click;  // Press: the button plays on and resets when the pointer leaves it
  std::string stem = "word";      // "AllUn/un1/sounds/" stem n ".mp3"
};
WordReaderParams readWordReaderParams(ParamReader& in);

// Single-word buttons that play a word file from the first unit's folder.
class WordReader : public Clip {
 public:
  using Params = WordReaderParams;
  static Params readParams(ParamReader& in) { return readWordReaderParams(in); }
  static KindContract contract(const Params& params);

  WordReader(Stage& stage, const ClipClass& cls, WordReaderParams params) : Clip(stage, cls), params_(std::move(params)) {}

 protected:
  void enteredFrame(int frame) override;

 private:
  void init();
  void navegatevoices(const EventInfo& e);
  void navegatevoicesOUT(const EventInfo& e);
  void loadSound();
  bool playsOn() const { return params_.startsOn == Event::Press; }

  WordReaderParams params_;
  unsigned voicesNum_ = 0;
  unsigned currentClickedNum_ = 0;
  NarrationSlot word_;  // mySound, myChannel
};

}  // namespace ebook
