#include "app/tools/monkey/RecordingBackend.hpp"

#include "names/MediaPaths.hpp"
#include "platform/Hash.hpp"
#include "platform/RecordingSound.hpp"

namespace ebook {

std::unique_ptr<SoundSystem> RecordingBackend::open(std::function<double()> clock) {
  auto sound = std::make_unique<RecordingSound>(std::move(clock));
  current_ = sound.get();
  return sound;
}

// Lengths from a hash that is the same on every run (std::hash need not be). Effects are short,
// narrations long.
void RecordingBackend::beforePlay(const std::string& path) {
  const std::uint64_t h = hashOf(path);
  if (current_) current_->setLengthMs(path, media::isEffect(path) ? 200.0 + double(h % 1300) : 500.0 + double(h % 19500));
}

}  // namespace ebook
