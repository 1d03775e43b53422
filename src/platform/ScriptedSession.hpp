#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RecordingSound.hpp"
#include "platform/Stage.hpp"

namespace ebook {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A headless run of a book: recording sound, virtual clock, and a pointer that acts where a pupil's
// would. Tests and the replay tool drive the book through it by node paths such as
// "root/Menu/index/btn1" (instance names, else class names; NAME[K] is the K-th of equal names).
class ScriptedSession {
 public:
  ScriptedSession(const Book& book, const ClipRegistry& registry);
  // The book plays through `sound` (which must outlive the session); the recording stays empty.
  ScriptedSession(const Book& book, const ClipRegistry& registry, SoundSystem& sound);
  Stage& stage() { return *stage_; }
  RecordingSound& sound() { return sound_; }
  Clip& start() { return stage_->start(); }

  Node* find(const std::string& path) const;
  Node& get(const std::string& path) const;  // throws ScriptError for an unknown path
  std::string pathOf(const Node& node) const;
  std::vector<std::string> findClass(const std::string& className) const;

  Point centreOf(const Node& node) const;
  void moveTo(Point p) { stage_->pointerMove(p); }
  void clickAt(Point p);
  void click(const Node& node) { clickAt(centreOf(node)); }
  void press(const Node& node);
  void move(const Node& node) { moveTo(centreOf(node)); }
  void release() { stage_->pointerUp(stage_->pointerPos()); }
  void drag(const Node& from, const Node& to);
  void click(const std::string& path) { click(get(path)); }
  void press(const std::string& path) { press(get(path)); }
  void advance(double ms) { stage_->advance(ms); }

  // The `state` line of a node.
  std::string state(const std::string& path) const;
  // The sound calls since the last call, one `T play PATH #C` line each.
  std::vector<std::string> takeSounds();

  // Runs one line of a script, writing its output; false once the book asked to quit.
  using Shooter = std::function<bool(Stage&, const std::string& file)>;
  void setShooter(Shooter s) { shooter_ = std::move(s); }
  bool runLine(const std::string& line, std::ostream& out);
  // Runs a whole script; returns the exit code (0, or 2 after printing `line N: ...` to err).
  int runScript(std::istream& in, std::ostream& out, std::ostream& err);

 private:
  RecordingSound sound_;
  std::unique_ptr<Stage> stage_;
  Shooter shooter_;
};

}  // namespace ebook
