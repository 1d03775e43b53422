#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "app/tools/monkey/Steering.hpp"
#include "platform/Geometry.hpp"

namespace ebook {

class Node;
class Stage;
class TreeScan;

// A pupil with no plan: pointer moves, presses, clicks, releases and drags, typing and waits, mostly
// aimed at what shows the hand cursor, sometimes anywhere or far off the stage, and now and then
// steered to another unit, tab, page or exercise. One mouse: while its button is held down the pupil
// only moves, waits or types until it lets go.
class RandomPupil {
 public:
  explicit RandomPupil(std::uint64_t seed) : rng_(seed) {}

  // One action; returns a line that says what it did.
  std::string act(Stage& stage, const TreeScan& scan);
  // A new launch starts with the button up.
  void relaunched() { down_ = false; }
  Steering& steering() { return steering_; }

 private:
  std::string gesture(Stage& stage, const TreeScan& scan);
  std::string whileHolding(Stage& stage, const TreeScan& scan);
  std::string steer(Stage& stage, const TreeScan& scan);
  std::string type(Stage& stage, const TreeScan& scan);
  std::string wait(Stage& stage);
  std::string drag(Stage& stage, const TreeScan& scan, Point from);

  void click(Stage& stage, Point p);
  void press(Stage& stage, Point p);
  void release(Stage& stage);

  Point anywhere(double margin);
  Point centreOf(const Node& n) const;
  Node* someClickable(const TreeScan& scan);
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

  std::mt19937_64 rng_;
  Steering steering_;
  bool down_ = false;
  double width_ = 1280, height_ = 720;
};

}  // namespace ebook
