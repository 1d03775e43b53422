#ifdef EBOOK_MONKEY_MIXER

#include "app/tools/monkey/MixerBackend.hpp"

#include <algorithm>
#include <vector>

#include "desktop/Mixer.hpp"

namespace ebook {
namespace {
// Half a ring: the decoding side tops the rings up between two of these.
constexpr std::size_t kChunkFrames = MixChannel::kRingFrames / 2;
}  // namespace

std::unique_ptr<SoundSystem> MixerBackend::open(std::function<double()>) {
  auto mixer = std::make_unique<Mixer>(dir_);
  current_ = mixer.get();
  return mixer;
}

void MixerBackend::service(double elapsedMs) {
  if (!current_) return;
  std::size_t frames = std::size_t(std::max(0.0, elapsedMs) * Mixer::kRate / 1000);
  std::vector<float> out(2 * kChunkFrames);
  do {
    current_->pump();
    const std::size_t n = std::min(frames, kChunkFrames);
    current_->mix(out.data(), std::max<std::size_t>(n, 1));
    frames -= n;
  } while (frames > 0);
}

}  // namespace ebook

#endif
