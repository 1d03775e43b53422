#pragma once

#include <string>

#include "app/tools/check/ScreenTexts.hpp"
#include "app/tools/check/WorstProblems.hpp"

namespace ebook::check {

// A text, laid out as the renderer lays it out, must fit: its lines within its wrap width (a word
// longer than the width runs out of it) and its height when it has one; its letters on the stage and
// inside the box it stands in (the topmost rectangle, ellipse or polygon painted under where it starts)
// with room to spare: inside the box's outline, and kRoom pixels from the edges of a rectangle or
// polygon.
class LayoutCheck {
 public:
  static constexpr double kRoom = 12;

  explicit LayoutCheck(WorstProblems& problems) : problems_(problems) {}
  void check(const ScreenTexts& screen, const ScreenTexts::Text& text, const Rect& stage, const std::string& where);

 private:
  void checkOwnSize(const ScreenTexts::Text& text, const std::string& where);
  enum class Fit { Fits, RunsOut };
  Fit checkOnStage(const ScreenTexts::Text& text, const Rect& stage, const std::string& where);
  void checkInBox(const ScreenTexts::Text& text, const ScreenTexts::Box& box, const std::string& where);

  WorstProblems& problems_;
};

}  // namespace ebook::check
