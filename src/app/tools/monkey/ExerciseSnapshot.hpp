#pragma once

#include <string>
#include <vector>

namespace ebook {

class Clip;
class HandlerProbe;
class Node;
struct KindContract;

// What try again must bring back: the look, placement, pointer flags, frames, texts and wiring of every
// node of an exercise, taken right after its set-up. Clips that play on are compared without their
// frame; the children its contract says try again leaves as they were are left out.
class ExerciseSnapshot {
 public:
  ExerciseSnapshot() = default;
  ExerciseSnapshot(const Clip& exercise, const KindContract& contract, const HandlerProbe& probe);
  // The first node whose state differs, with both states; empty when they are the same.
  std::string differenceFrom(const ExerciseSnapshot& later) const;

 private:
  struct Line {
    std::string path;
    std::string state;
  };
  void take(const Node& node, const std::string& path, const HandlerProbe& probe, const std::vector<std::string>& kept);
  std::vector<Line> lines_;
};

}  // namespace ebook
