/*
 * Logs play, stop and stop-all calls with the time read from the clock passed in, and keeps a list
 * of channels that still count as sounding, so a test can ask about both. Nothing is scheduled: a
 * channel ends once the clock reaches its stored end time, and the queries compare against that.
 * The log and the channel list are separate, so taking the log leaves sounding channels as they
 * are.
 */
#include "platform/RecordingSound.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/Format.hpp"

namespace ebook {

std::string SoundCall::str() const {
  const std::string t = formatNumber(timeMs);
  switch (kind) {
    case Kind::Play: return t + " play " + path + " #" + std::to_string(channel);
    case Kind::Stop: return t + " stop #" + std::to_string(channel);
    case Kind::StopAll: return t + " stopall";
  }
  return t;
}

RecordingSound::RecordingSound(std::function<double()> clock, std::string mediaRoot)
    : clock_(std::move(clock)), mediaRoot_(std::move(mediaRoot)) {}

ChannelId RecordingSound::play(const std::string& path) {
  const ChannelId id = next_++;
  const double now = clock_();
  calls_.push_back({now, SoundCall::Kind::Play, path, id});
  double length = lengths_.count(path) ? lengths_[path] : defaultLength_;
  std::error_code ec;
  // The call is already logged and has its channel id when the path is refused or the file is
  // absent; a length of 0 only keeps it out of playing_.
  if (!isSafeMediaPath(path) || (!mediaRoot_.empty() && !std::filesystem::is_regular_file(mediaRoot_ + "/" + path, ec)))
    length = 0;
  // With the default length of 3000, a play at 500 ends at 3500 and is dropped from 3500 on, which
  // agrees with the strict > in sounding() and liveChannels().
  std::erase_if(playing_, [&](const Playing& p) { return p.endsMs <= now; });
  if (length > 0) playing_.push_back({id, now + length});
  return id;
}

void RecordingSound::stop(ChannelId channel) {
  calls_.push_back({clock_(), SoundCall::Kind::Stop, {}, channel});
  std::erase_if(playing_, [&](const Playing& p) { return p.id == channel; });
}

void RecordingSound::stopAll() {
  calls_.push_back({clock_(), SoundCall::Kind::StopAll, {}, 0});
  playing_.clear();
}

bool RecordingSound::sounding(ChannelId channel) const {
  const double now = clock_();
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == channel && p.endsMs > now; });
}

std::size_t RecordingSound::liveChannels() const {
  const double now = clock_();
  return static_cast<std::size_t>(std::count_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.endsMs > now; }));
}

std::vector<std::string> RecordingSound::playedPaths() const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c.kind == SoundCall::Kind::Play) out.push_back(c.path);
  return out;
}

}  // namespace ebook
