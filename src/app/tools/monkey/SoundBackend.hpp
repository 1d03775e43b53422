#pragma once

#include <functional>
#include <memory>

#include "platform/SoundSystem.hpp"

namespace ebook {

class PlayHook;
class RecordingSound;

// Where a launch's sounds go: the recording backend of tests, or the desktop mixer.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // A fresh sound system for a launch, on the launch's virtual clock.
  virtual std::unique_ptr<SoundSystem> open(std::function<double()> clock) = 0;
  // The recording backend, when the sounds go there, so the checks can see which channels sound.
  virtual RecordingSound* recording() { return nullptr; }
  // Lets the audio side run for this much virtual time (decoding and mixing, for the mixer).
  virtual void service(double /*elapsedMs*/) {}
  virtual PlayHook* hook() { return nullptr; }
};

}  // namespace ebook
