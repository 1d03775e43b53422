#pragma once

#include <string>

#include "platform/SoundSystem.hpp"

namespace ebook {

// A sound loaded once and played again: every play starts it from its beginning on a new channel.
class Sound {
 public:
  Sound() = default;
  Sound(SoundSystem& system, std::string path) : system_(&system), path_(std::move(path)) { system.preload(path_); }
  ChannelId play() const { return system_ ? system_->play(path_) : 0; }
  const std::string& path() const { return path_; }
  explicit operator bool() const { return system_ != nullptr; }

 private:
  SoundSystem* system_ = nullptr;
  std::string path_;
};

// A component's current narration: the sound it last started and its channel.
class NarrationSlot {
 public:
  // Stops the previous narration's channel, then starts `path` and keeps it.
  void start(SoundSystem& system, const std::string& path);
  void clear(SoundSystem& system);
  bool empty() const { return channel_ == 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  ChannelId channel_ = 0;
};

}  // namespace ebook
