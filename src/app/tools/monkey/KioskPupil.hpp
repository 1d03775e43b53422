#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>

namespace ebook {

class Clip;
class Node;
class Stage;
class TreeScan;

// A diligent pupil at a kiosk: through the intro, into every unit in turn, on every page every read
// and paragraph button and every exercise (answered right, answered wrong, overlays closed, tried
// again), a long pause, the next page; home after the last page; after the last unit back to the
// start, where a lap ends. The seed only sets how long the pauses are.
class KioskPupil {
 public:
  explicit KioskPupil(std::uint64_t seed) : rng_(seed) {}

  // One action; returns what it did.
  std::string act(Stage& stage, const TreeScan& scan);
  // True once after each return to the start screen with the intro stopped, where laps are compared.
  bool lapEnded();

 private:
  struct Step {
    enum class Kind { Click, Press, Drag, Type, CloseOverlays, Wait } kind = Kind::Wait;
    std::weak_ptr<Node> node;
    std::weak_ptr<Node> to;
    std::string text;
    double ms = 0;
  };
  std::string perform(Stage& stage, const TreeScan& scan, const Step& step);
  void planPage(const TreeScan& scan);
  void planExercise(const TreeScan& scan, Clip& exercise);
  void planUnitScreen(const TreeScan& scan);
  void planStart(Stage& stage, const TreeScan& scan);
  void push(Step::Kind kind, Node* node, Node* to = nullptr, std::string text = {}, double ms = 0);
  double pause(double fromMs, double toMs) { return std::uniform_real_distribution<double>(fromMs, toMs)(rng_); }

  std::mt19937_64 rng_;
  std::deque<Step> plan_;
  const Node* plannedPage_ = nullptr;
  int plannedFrame_ = 0;
  int unit_ = 0;
  bool lapEnded_ = false;
};

}  // namespace ebook
