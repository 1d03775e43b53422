#include "app/tools/monkey/RecordingBackend.hpp"

#include <cstdint>

#include "platform/RecordingSound.hpp"

namespace ebook {

std::unique_ptr<SoundSystem> RecordingBackend::open(std::function<double()> clock) {
  auto sound = std::make_unique<RecordingSound>(std::move(clock));
  current_ = sound.get();
  return sound;
}

// A hash that is the same on every run (std::hash need not be). Effects are short, narrations long.
void RecordingBackend::beforePlay(const std::string& path) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
  const bool effect = path.find("effect/") != std::string::npos;
  if (current_) current_->setLengthMs(path, effect ? 200.0 + double(h % 1300) : 500.0 + double(h % 19500));
}

}  // namespace ebook
