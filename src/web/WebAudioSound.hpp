#pragma once

#include <set>
#include <string>

#include "platform/SoundSystem.hpp"

namespace ebook {

// The book's sound through the page's Web Audio context: each play is a channel of its own, started as
// soon as its bytes are decoded; the page tells when a channel has ended.
class WebAudioSound : public SoundSystem {
 public:
  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  void preload(const std::string& path) override;
  std::size_t liveChannels() const override { return live_.size(); }
  // The page's word that a channel played to its end, or could not play at all.
  void ended(ChannelId channel) { live_.erase(channel); }

 private:
  std::set<ChannelId> live_;
  ChannelId next_ = 1;
};

}  // namespace ebook
