#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/Mixer.hpp"

namespace ebook {

// The mixer on an SDL audio device (48 kHz stereo float, 256-frame periods) with a worker thread that
// decodes ahead. open() falls back to a silent sound system when there is no audio device. An open
// device wakes its thread every period even when paused, so the worker lets it go once nothing has
// sounded, and no sound was expected, for `linger`; it opens it again when a sound is expected or
// played.
class SdlMixer : public SoundSystem {
 public:
  static constexpr int kPeriodFrames = 256;

  static constexpr std::chrono::milliseconds kLinger{5000};

  static std::unique_ptr<SoundSystem> open(const std::string& bookDir, std::chrono::milliseconds linger = kLinger);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override { mixer_.stop(channel); }
  void stopAll() override { mixer_.stopAll(); }
  void expectSound() override;
  std::size_t liveChannels() const override { return mixer_.liveChannels(); }
  bool deviceOpen() const { return device_.load() != 0; }

 private:
  SdlMixer(const std::string& bookDir, std::chrono::milliseconds linger);
  bool openDevice();
  void closeDevice();
  void decodeLoop();
  void keepDeviceFor(bool sounding);
  static void callback(void* self, std::uint8_t* stream, int len);

  Mixer mixer_;
  const std::chrono::milliseconds linger_;
  std::chrono::steady_clock::time_point lastSound_;  // worker only
  std::atomic<std::chrono::steady_clock::rep> lastExpected_{0};  // steady clock ticks, from the UI thread
  std::atomic<std::uint32_t> device_{0};  // opened and closed by the worker once it runs
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool newWork_ = false;
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace ebook
