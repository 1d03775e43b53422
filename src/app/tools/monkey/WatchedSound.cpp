/*
 * Wraps each play in the two hook calls and records its path, channel and duration. The clock runs
 * only around the inner call, so the hook's own work is not counted.
 */
#include "app/tools/monkey/WatchedSound.hpp"

#include <algorithm>
#include <utility>

namespace ebook {

ChannelId WatchedSound::play(const std::string& path) {
  if (hook_) hook_->beforePlay(path);
  const auto start = std::chrono::steady_clock::now();
  const ChannelId channel = inner_.play(path);
  const auto took = std::chrono::steady_clock::now() - start;
  if (hook_) hook_->afterPlay(path);
  ++plays_;
  total_ += took;
  slowest_ = std::max<std::chrono::nanoseconds>(slowest_, took);
  played_.push_back({path, channel});
  return channel;
}

std::vector<WatchedSound::Played> WatchedSound::takePlayed() { return std::exchange(played_, {}); }

}  // namespace ebook
