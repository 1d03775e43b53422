#pragma once

#include <cstdint>
#include <string>

namespace ebook {

// A handle on one playback. Channel 0 is never given out.
using ChannelId = std::uint64_t;

// Plays MP3 files by a path relative to the book folder. A missing, unreadable or corrupt file gives a
// silent channel: no message, no hang. Every call returns at once.
class SoundSystem {
 public:
  virtual ~SoundSystem() = default;
  virtual ChannelId play(const std::string& path) = 0;
  virtual void stop(ChannelId channel) = 0;
  virtual void stopAll() = 0;
  // A hint that `path` will be played again; a backend may keep its bytes.
  virtual void preload(const std::string& /*path*/) {}
  // A hint that a sound may be asked for soon (the pupil is moving the pointer): a backend that let its
  // device sleep may wake it now, so that the sound starts at once.
  virtual void expectSound() {}
  // Channels that are still sounding.
  virtual std::size_t liveChannels() const = 0;
};

// True when `path` is relative, non-empty and cannot climb out of the book folder.
bool isSafeMediaPath(const std::string& path);

}  // namespace ebook
