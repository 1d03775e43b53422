#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/monkey/ExerciseWatch.hpp"
#include "app/tools/monkey/HandlerProbe.hpp"
#include "app/tools/monkey/WatchedSound.hpp"

namespace ebook {

class Clip;
class Node;
class RecordingSound;
class Stage;
class TreeScan;

// Bounds for what a session may hold at once, chosen well above what a clean run reaches.
struct Bounds {
  std::size_t nodes = 20000;
  std::size_t offTreeNodes = 400;  // alive but not in the tree: the hidden exit dialog and nothing else
  std::size_t liveChannels = 32;
  std::size_t listenersPerEvent = 8;
};

// Everything that must hold after every step of a pupil, whatever the pupil did.
class Invariants {
 public:
  // `recording`, when the session plays into the recording backend, lets the checks see which
  // channels still sound.
  Invariants(Stage& stage, Bounds bounds, const RecordingSound* recording);

  // The first broken invariant after a step, if any.
  std::optional<std::string> check(const TreeScan& scan, const std::vector<WatchedSound::Played>& played);
  std::size_t checks() const { return checks_; }
  std::size_t exercisesSeen() const { return exercises_.seen(); }

 private:
  std::optional<std::string> exitDialog(const TreeScan& scan);
  std::optional<std::string> overlays(const TreeScan& scan);
  std::optional<std::string> overlayCloses(const TreeScan& scan, const Node& overlay);
  std::optional<std::string> navigators(const TreeScan& scan);
  std::optional<std::string> navigator(const TreeScan& scan, Clip& nav);
  std::optional<std::string> groups(const TreeScan& scan);
  std::optional<std::string> hover(const TreeScan& scan);
  std::optional<std::string> fields(const TreeScan& scan);
  std::optional<std::string> wiring(const TreeScan& scan);
  std::optional<std::string> wiringOf(const Node& node);
  std::optional<std::string> resources(const TreeScan& scan);
  std::optional<std::string> sounds(const TreeScan& scan, const std::vector<WatchedSound::Played>& played);

  Stage& stage_;
  Bounds bounds_;
  const RecordingSound* recording_;
  HandlerProbe probe_;
  ExerciseWatch exercises_;
  std::vector<ChannelId> narrations_;
  std::vector<std::weak_ptr<Node>> navigatorsSeen_;
  std::size_t checks_ = 0;
};

}  // namespace ebook
