#pragma once

#include <string>
#include <vector>

namespace ebook {

class Clip;
class HandlerProbe;
class Node;

// What try again must bring back: the look, placement, pointer flags, frames, texts and wiring of every
// node of an exercise, taken right after its set-up. Clips that play on are compared without their
// frame; the check button of choice and select exercises is left out, since after try again it
// keeps the state it had.
class ExerciseSnapshot {
 public:
  ExerciseSnapshot() = default;
  ExerciseSnapshot(const Clip& exercise, const HandlerProbe& probe);
  // The first node whose state differs, with both states; empty when they are the same.
  std::string differenceFrom(const ExerciseSnapshot& later) const;

 private:
  struct Line {
    std::string path;
    std::string state;
  };
  void take(const Node& node, const std::string& path, const HandlerProbe& probe, bool skipCheck);
  std::vector<Line> lines_;
};

}  // namespace ebook
