#pragma once

#include <array>
#include <cstddef>

namespace ebook {

// Keeps the summed signal of the mixer within full scale without clipping it: a look-ahead peak
// limiter. The signal is delayed by kLookAheadFrames; the gain falls smoothly over that time to what
// the loudest frame ahead needs, and comes back over about kReleaseSeconds. A signal that never goes
// beyond full scale passes unchanged (only delayed). Runs on the audio callback: no allocation.
class MixLimiter {
 public:
  static constexpr std::size_t kLookAheadFrames = 96;  // 2 ms at 48 kHz
  static constexpr double kReleaseSeconds = 0.05;

  explicit MixLimiter(int rate);

  // Limits `frames` interleaved stereo frames in place.
  void process(float* io, std::size_t frames);
  // True while the delay still holds some of a past signal.
  bool holdsSound() const { return holdsFor_ > 0; }

 private:
  static constexpr std::size_t kWindow = kLookAheadFrames + 1;
  struct Slot {
    float left = 0, right = 0;
    float needed = 1;  // the gain this frame needs to stay within full scale
    float gain = 1;    // the gain after the release, before smoothing
  };

  void limitFrame(float* frame, float needed);
  bool atRest() const { return sinceReduction_ >= kWindow; }

  std::array<Slot, kWindow> slots_{};
  std::size_t at_ = 0;
  float release_;  // per frame, of the distance back to unity
  float gain_ = 1;
  std::size_t sinceReduction_ = kWindow;
  std::size_t holdsFor_ = 0;
};

}  // namespace ebook
