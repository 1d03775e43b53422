#include "desktop/MixLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace ebook {

namespace {
constexpr float kFullScale = 1.0f;
// Closer than this to unity, the released gain is unity again, so that the limiter comes to rest.
constexpr float kUnityEpsilon = 1e-6f;
}  // namespace

MixLimiter::MixLimiter(int rate) : release_(float(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)))) {}

void MixLimiter::process(float* io, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    float* frame = io + 2 * i;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    const bool sounding = peak > 0;
    holdsFor_ = sounding ? kWindow : holdsFor_ - (holdsFor_ > 0);
    if (peak <= kFullScale && atRest()) {
      // Every slot's gain is unity: a pure delay.
      Slot& slot = slots_[at_];
      slot.left = frame[0];
      slot.right = frame[1];
      at_ = (at_ + 1) % kWindow;
      frame[0] = slots_[at_].left;
      frame[1] = slots_[at_].right;
      ++sinceReduction_;
      continue;
    }
    limitFrame(frame, peak > kFullScale ? kFullScale / peak : 1.0f);
  }
}

// The gain applied to the frame leaving the delay is the mean, over the window, of a gain that never
// exceeds what any frame in the window needs; so when the loudest frame leaves, the mean is at most
// what it needs.
void MixLimiter::limitFrame(float* frame, float needed) {
  Slot& slot = slots_[at_];
  slot = {frame[0], frame[1], needed, 1.0f};
  float least = 1.0f;
  for (const Slot& s : slots_) least = std::min(least, s.needed);
  gain_ = std::min(least, gain_ + (1.0f - gain_) * release_);
  if (least == 1.0f && gain_ > 1.0f - kUnityEpsilon) gain_ = 1.0f;
  slot.gain = gain_;
  float sum = 0;
  for (const Slot& s : slots_) sum += s.gain;
  at_ = (at_ + 1) % kWindow;
  const float gain = sum / float(kWindow);
  // The clamp only catches the rounding of the mean.
  frame[0] = std::clamp(slots_[at_].left * gain, -kFullScale, kFullScale);
  frame[1] = std::clamp(slots_[at_].right * gain, -kFullScale, kFullScale);
  sinceReduction_ = (needed < 1.0f || gain_ < 1.0f) ? 0 : sinceReduction_ + 1;
}

}  // namespace ebook
