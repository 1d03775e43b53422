#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace ebook {

// Stereo float frames passed from one decoding thread to the audio callback without locks.
// One producer, one consumer; the consumer never waits.
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacityFrames);

  // Producer: the contiguous free space at the write position, then commit what was written into it.
  std::span<float> writeSpan();
  void commit(std::size_t frames);
  std::size_t freeFrames() const;

  // Consumer: adds up to `frames` frames into `out` (interleaved stereo), each scaled by its own entry
  // of `gains` when given; returns how many it added.
  std::size_t addInto(float* out, std::size_t frames, const float* gains = nullptr);
  std::size_t readyFrames() const;

 private:
  std::vector<float> samples_;
  std::size_t mask_;  // capacity in frames minus one (a power of two)
  std::atomic<std::size_t> written_{0};
  std::atomic<std::size_t> read_{0};
};

}  // namespace ebook
