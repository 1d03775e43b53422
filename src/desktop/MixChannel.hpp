#pragma once

#include <atomic>

#include "desktop/Mp3Decoder.hpp"
#include "desktop/SampleRing.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook {

// One playback shared by three threads: the UI thread creates and stops it, the decoding side fills
// its ring, the audio callback drains it. The UI thread keeps it alive until the callback has let go.
struct MixChannel {
  static constexpr std::size_t kRingFrames = 16384;  // about a third of a second ahead

  explicit MixChannel(ChannelId channelId) : id(channelId), ring(kRingFrames) {}

  // True while it may still make a sound.
  bool sounding() const {
    return !stopRequested.load(std::memory_order_acquire) && !released.load(std::memory_order_acquire) &&
           !(decodeEnded.load(std::memory_order_acquire) && ring.readyFrames() == 0);
  }

  const ChannelId id;
  Mp3Decoder decoder;  // used by one decoding thread at a time
  SampleRing ring;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> decodeEnded{false};
  std::atomic<bool> released{false};  // set by the callback once it holds no pointer to the channel

  // Intrusive links: new channels reach the callback through a lock-free stack; only the callback
  // walks the active list.
  MixChannel* nextIncoming = nullptr;
  MixChannel* nextActive = nullptr;
  // Callback only: frames left of the fade that follows a stop, or kNotFading.
  static constexpr std::size_t kNotFading = ~std::size_t(0);
  std::size_t fadeLeft = kNotFading;
};

}  // namespace ebook
