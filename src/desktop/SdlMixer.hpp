#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/Mixer.hpp"

namespace ebook {

// The mixer on an SDL audio device (48 kHz stereo float, 256-frame periods) with a worker thread that
// decodes ahead. open() falls back to a silent sound system when there is no audio device.
class SdlMixer : public SoundSystem {
 public:
  static constexpr int kPeriodFrames = 256;

  static std::unique_ptr<SoundSystem> open(const std::string& bookDir);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override { mixer_.stop(channel); }
  void stopAll() override { mixer_.stopAll(); }
  std::size_t liveChannels() const override { return mixer_.liveChannels(); }

 private:
  explicit SdlMixer(const std::string& bookDir);
  bool openDevice();
  void decodeLoop();
  static void callback(void* self, std::uint8_t* stream, int len);

  Mixer mixer_;
  std::uint32_t device_ = 0;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool newWork_ = false;
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace ebook
