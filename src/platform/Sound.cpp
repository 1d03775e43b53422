/*
 * Keeps at most one narration channel per slot, stopping the old one before the next starts, and
 * checks media paths for staying relative.
 */
#include "platform/Sound.hpp"

#include <filesystem>

namespace ebook {

void NarrationSlot::start(SoundSystem& system, const std::string& path) {
  clear(system);
  path_ = path;
  channel_ = system.play(path);
}

void NarrationSlot::clear(SoundSystem& system) {
  // Channel 0 stands for no narration, so clearing an empty slot sends no stop.
  if (channel_ != 0) system.stop(channel_);
  channel_ = 0;
  path_.clear();
}

bool isSafeMediaPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find('\0') != std::string::npos) return false;
  // Compares whole path parts, so "a..b.mp3" passes while "a/../b.mp3" is refused.
  for (const auto& part : std::filesystem::path(path))
    if (part == ".." || part.has_root_name()) return false;
  return true;
}

}  // namespace ebook
