/*
 * The counts of frames written and read are never wrapped to the capacity: their difference is
 * what is buffered, and masking one gives its slot. The producer fills writeSpan(), then commit()
 * publishes those samples to addInto() with a release store.
 */
#include "desktop/SampleRing.hpp"

#include <algorithm>
#include <bit>

namespace ebook {

// A capacity of 5 frames becomes 8: 16 floats and a mask of 7.
SampleRing::SampleRing(std::size_t capacityFrames)
    : samples_(2 * std::bit_ceil(std::max<std::size_t>(capacityFrames, 2))),
      mask_(samples_.size() / 2 - 1) {}

std::span<float> SampleRing::writeSpan() {
  const std::size_t w = written_.load(std::memory_order_relaxed);
  const std::size_t start = w & mask_;
  // Stops at the buffer's end: with 8 slots, 6 free and start 5, this gives 3 frames.
  const std::size_t contiguous = std::min(freeFrames(), mask_ + 1 - start);
  return {samples_.data() + 2 * start, 2 * contiguous};
}

void SampleRing::commit(std::size_t frames) {
  written_.store(written_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

std::size_t SampleRing::freeFrames() const {
  return mask_ + 1 - (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

std::size_t SampleRing::readyFrames() const {
  return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
}

std::size_t SampleRing::addInto(float* out, std::size_t frames, const float* gains) {
  const std::size_t r = read_.load(std::memory_order_relaxed);
  const std::size_t n = std::min(frames, readyFrames());
  if (!gains) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = 2 * ((r + i) & mask_);
      out[2 * i] += samples_[at];
      out[2 * i + 1] += samples_[at + 1];
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = 2 * ((r + i) & mask_);
      const float g = gains[i];
      out[2 * i] += samples_[at] * g;
      out[2 * i + 1] += samples_[at + 1] * g;
    }
  }
  // Stored after the samples are read, so the producer cannot overwrite them sooner.
  read_.store(r + n, std::memory_order_release);
  return n;
}

}  // namespace ebook
