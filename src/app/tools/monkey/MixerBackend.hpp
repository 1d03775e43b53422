#pragma once

#ifdef EBOOK_MONKEY_MIXER

#include <string>

#include "app/tools/monkey/SoundBackend.hpp"

namespace ebook {

class Mixer;

// The desktop mixer on a book folder, without an audio device: after each step the monkey runs its
// decoding side and its callback for the virtual time that passed, as the worker thread and the device
// would.
class MixerBackend : public SoundBackend {
 public:
  MixerBackend(std::string bookDir, PlayHook* hook) : dir_(std::move(bookDir)), hook_(hook) {}
  std::unique_ptr<SoundSystem> open(std::function<double()> clock) override;
  void service(double elapsedMs) override;
  PlayHook* hook() override { return hook_; }

 private:
  std::string dir_;
  PlayHook* hook_;
  Mixer* current_ = nullptr;
};

}  // namespace ebook

#endif
