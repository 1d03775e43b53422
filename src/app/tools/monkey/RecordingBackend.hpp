#pragma once

#include "app/tools/monkey/SoundBackend.hpp"
#include "app/tools/monkey/WatchedSound.hpp"

namespace ebook {

// The recording backend, with a length for every sound that depends only on its path (effects up to
// one and a half seconds, narrations up to twenty), so that channels overlap and end as real ones do.
class RecordingBackend : public SoundBackend, public PlayHook {
 public:
  std::unique_ptr<SoundSystem> open(std::function<double()> clock) override;
  RecordingSound* recording() override { return current_; }
  PlayHook* hook() override { return this; }
  void beforePlay(const std::string& path) override;
  void afterPlay(const std::string&) override {}

 private:
  RecordingSound* current_ = nullptr;
};

}  // namespace ebook
