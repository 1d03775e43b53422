#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/SoundSystem.hpp"

namespace ebook {

struct SoundCall {
  enum class Kind { Play, Stop, StopAll };
  double timeMs = 0;
  Kind kind = Kind::Play;
  std::string path;  // Play only
  ChannelId channel = 0;
  std::string str() const;  // "T play PATH #C", "T stop #C", "T stopall"
  friend bool operator==(const SoundCall&, const SoundCall&) = default;
};

// The sound backend of tests and tools: it logs every call with the virtual time and the channel, and
// lets a channel end after a length the test sets (files missing under the media root play 0 ms).
class RecordingSound : public SoundSystem {
 public:
  explicit RecordingSound(std::function<double()> clock, std::string mediaRoot = {});
  ChannelId play(const std::string& path) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  std::size_t liveChannels() const override;

  void setDefaultLengthMs(double ms) { defaultLength_ = ms; }
  void setLengthMs(const std::string& path, double ms) { lengths_[path] = ms; }
  const std::vector<SoundCall>& calls() const { return calls_; }
  std::vector<SoundCall> take() { return std::exchange(calls_, {}); }
  // Paths of the plays since the last take(), in order.
  std::vector<std::string> playedPaths() const;
  bool sounding(ChannelId channel) const;

 private:
  struct Playing {
    ChannelId id;
    double endsMs;
  };
  std::function<double()> clock_;
  std::string mediaRoot_;
  double defaultLength_ = 3000;
  std::map<std::string, double> lengths_;
  std::vector<SoundCall> calls_;
  std::vector<Playing> playing_;
  ChannelId next_ = 1;
};

}  // namespace ebook
