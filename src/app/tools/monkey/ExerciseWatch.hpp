#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/monkey/ExerciseSnapshot.hpp"

namespace ebook {

class Clip;
class HandlerProbe;
class Node;
class Stage;
class TreeScan;

// Follows every exercise from its set-up, as its contract describes it: try again must bring back the
// state right after set-up (and the keyboard focus), each new wrong overlay must show the frame the
// contract gives (its second, or that of the try count), and a solved exercise keeps its children
// locked as the contract says until try again, whether or not its correct overlay has been closed.
class ExerciseWatch {
 public:
  ExerciseWatch(Stage& stage, HandlerProbe& probe) : stage_(stage), probe_(probe) {}
  // Learns the exercises that are new since the last step; then checks those whose try again ran and
  // the overlays that are new. The first broken invariant, if any; `checks` counts what was checked.
  std::optional<std::string> check(const TreeScan& scan, std::size_t& checks);
  std::size_t seen() const { return seenTotal_; }

 private:
  struct Watched {
    std::weak_ptr<Node> exercise;
    ExerciseSnapshot afterSetUp;
    std::vector<std::weak_ptr<Node>> overlays;
    int wrongChecks = 0;
    bool solved = false;  // a correct overlay came up since set-up or the last try again
  };
  Watched* find(const Node* exercise);
  std::optional<std::string> checkTryAgain(const TreeScan& scan, Watched& w, const Clip& exercise);
  std::optional<std::string> checkNewOverlays(const TreeScan& scan, Watched& w, Clip& exercise, std::size_t& checks);
  static std::optional<std::string> checkSolved(const TreeScan& scan, const Clip& exercise);

  Stage& stage_;
  HandlerProbe& probe_;
  std::vector<Watched> watched_;
  std::size_t seenTotal_ = 0;
};

}  // namespace ebook
