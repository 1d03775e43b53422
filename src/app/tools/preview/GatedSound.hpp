#pragma once

#include "platform/SoundSystem.hpp"

namespace ebook::preview {

// The preview's sound: passes every call to the real mixer, except while the preview walks a fresh
// book to its page, when what the walk's clicks would play stays silent.
class GatedSound : public SoundSystem {
 public:
  enum class Gate { Open, Closed };

  explicit GatedSound(SoundSystem& out) : out_(&out) {}
  void setGate(Gate gate) { gate_ = gate; }
  void setOutput(SoundSystem& out) { out_ = &out; }

  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  void preload(const std::string& path) override;
  void expectSound() override { out_->expectSound(); }
  std::size_t liveChannels() const override { return out_->liveChannels(); }

 private:
  // Channels handed out while closed are marked so they never stop a real channel of the same number.
  static constexpr ChannelId kSilent = ChannelId(1) << 63;

  SoundSystem* out_;
  Gate gate_ = Gate::Open;
  ChannelId silentCount_ = 0;
};

}  // namespace ebook::preview
