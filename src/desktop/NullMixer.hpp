#pragma once

#include "platform/SoundSystem.hpp"

namespace ebook {

// The sound system of a machine without an audio device: channels are handed out, nothing sounds.
class NullMixer : public SoundSystem {
 public:
  ChannelId play(const std::string&) override { return nextId_++; }
  void stop(ChannelId) override {}
  void stopAll() override {}
  std::size_t liveChannels() const override { return 0; }

 private:
  ChannelId nextId_ = 1;
};

}  // namespace ebook
