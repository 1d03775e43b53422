#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/MixChannel.hpp"
#include "desktop/MixLimiter.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook {

// Channels of streamed MP3 files summed into one 48 kHz stereo float signal. play() decodes the first
// few milliseconds at once; pump() decodes ahead (a worker thread calls it); mix() is the audio
// callback's part and never blocks, reads files or decodes. Tests drive all three directly.
class Mixer : public SoundSystem {
 public:
  static constexpr int kRate = Mp3Decoder::kRate;
  // A stopped channel fades out over this many frames (5 ms) rather than stopping on a step.
  static constexpr std::size_t kFadeFrames = kRate / 200;
  // The gain of each frame of that fade: a half cosine from unity to nothing, whose slope never adds
  // a step larger than an audible tone's own.
  static float fadeGain(std::size_t frame);

  explicit Mixer(std::string bookDir);
  ~Mixer() override;

  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  std::size_t liveChannels() const override;

  // Decodes ahead for every channel that has room; false when no channel needs decoding any more.
  bool pump();
  // Fills `out` with `frames` interleaved stereo frames: the sum of the sounding channels, limited to
  // full scale.
  void mix(float* out, std::size_t frames);
  // The callback's part when there is no device: lets every channel go unheard.
  void releaseAll();
  // Nothing sounds and nothing waits to: the device may be let go. Safe from any thread.
  bool silent() const;

 private:
  static void fill(MixChannel& ch, std::size_t targetFrames, int readBudget);
  void sweep() const;
  void adoptIncoming();
  bool addChannel(MixChannel& ch, float* out, std::size_t frames) const;

  std::string dir_;
  ChannelId nextId_ = 1;
  // UI thread: every channel not yet let go by the callback.
  mutable std::unordered_map<ChannelId, std::shared_ptr<MixChannel>> channels_;
  // Shared by the UI thread and the decoding side; never touched by the callback.
  std::mutex decodingMutex_;
  std::vector<std::shared_ptr<MixChannel>> decoding_;
  // UI thread to callback.
  std::atomic<MixChannel*> incoming_{nullptr};
  // Callback only.
  MixChannel* active_ = nullptr;
  MixLimiter limiter_{kRate};
  const std::array<float, kFadeFrames> fade_;
  // Callback to any thread.
  std::atomic<bool> mixing_{false};
};

}  // namespace ebook
