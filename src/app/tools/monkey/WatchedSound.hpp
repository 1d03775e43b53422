#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/SoundSystem.hpp"

namespace ebook {

// Something that acts around each play: the broken-media run makes and removes files there.
class PlayHook {
 public:
  virtual ~PlayHook() = default;
  virtual void beforePlay(const std::string& path) = 0;
  virtual void afterPlay(const std::string& path) = 0;
};

// The sound system as the checks see it: every call goes on to the real one; the plays are kept with
// their channels, and the time each play() took is measured (for the report only: nothing depends on it).
class WatchedSound : public SoundSystem {
 public:
  struct Played {
    std::string path;
    ChannelId channel = 0;
  };

  explicit WatchedSound(SoundSystem& inner, PlayHook* hook = nullptr) : inner_(inner), hook_(hook) {}
  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override { inner_.stop(channel); }
  void stopAll() override { inner_.stopAll(); }
  void preload(const std::string& path) override { inner_.preload(path); }
  std::size_t liveChannels() const override { return inner_.liveChannels(); }

  std::vector<Played> takePlayed();
  std::size_t plays() const { return plays_; }
  std::chrono::nanoseconds slowestPlay() const { return slowest_; }
  std::chrono::nanoseconds totalPlayTime() const { return total_; }

 private:
  SoundSystem& inner_;
  PlayHook* hook_;
  std::vector<Played> played_;
  std::size_t plays_ = 0;
  std::chrono::nanoseconds slowest_{0};
  std::chrono::nanoseconds total_{0};
};

}  // namespace ebook
