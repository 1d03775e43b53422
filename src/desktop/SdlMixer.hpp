#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "desktop/Mixer.hpp"
#include "desktop/QuietAudioLibraries.hpp"

union SDL_Event;
struct SDL_Thread;

namespace ebook {

// The mixer on an SDL audio device (48 kHz stereo float, 256-frame periods) with a worker thread that
// decodes ahead. open() falls back to a silent sound system when the machine has no audio system at
// all. An open device wakes its thread every period even when paused, so the worker lets it go once
// nothing has sounded, and no sound was expected, for `linger`; it opens it again when a sound is
// expected or played. Devices come and go: with none, the book runs silent and takes one as soon as one
// appears or the next time a sound is played; one that disappears is replaced by the new default.
// None of this prints anything.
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
  void wakeWorker();
  void decodeLoop();
  void keepDeviceFor(bool sounding);
  static void callback(void* self, std::uint8_t* stream, int len);
  static int watchDevices(void* self, SDL_Event* event);

  QuietAudioLibraries quiet_;  // before SDL's audio starts, and after it ends
  Mixer mixer_;
  const std::chrono::milliseconds linger_;
  const bool audioSystem_;  // SDL's audio started: there may be a device now or later
  std::chrono::steady_clock::time_point lastSound_;  // worker only
  std::atomic<std::chrono::steady_clock::rep> lastExpected_{0};  // steady clock ticks, from the UI thread
  std::atomic<std::uint32_t> device_{0};  // opened and closed by the worker once it runs
  // No device could be opened: only a play, or a device that appears, makes the worker try again.
  std::atomic<bool> missing_{false};
  std::atomic<bool> deviceAppeared_{false};  // from SDL's event watch
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool newWork_ = false;
  bool quit_ = false;
  // An SDL thread, not a std::thread: SDL frees what it keeps per thread (its error text) when it ends.
  SDL_Thread* worker_ = nullptr;
};

}  // namespace ebook
