#pragma once

#include <string>

#include "app/tools/check/ScreenDrawing.hpp"
#include "app/tools/check/WorstProblems.hpp"

namespace ebook::check {

// Every text of a screen against what is drawn under it must have a contrast of at least kMinimum
// (WCAG 2, relative luminance), measured at its letters' pixels against the colour drawn under each
// (ScreenDrawing). The text's colour is its own as shown (its and its clips' colour adjustments and opacity, over what
// is under it); the contrast that counts is that of its worst tenth of letter pixels, so a text half
// on a dark card and half off it is judged by the worse half, and the soft edge of a shape is not.
class ContrastCheck {
 public:
  static constexpr double kMinimum = 4.5;

  explicit ContrastCheck(WorstProblems& problems) : problems_(problems) {}
  void check(const ScreenTexts::Text& text, const std::vector<ScreenDrawing::Letter>& letters, const std::string& where);

 private:

  WorstProblems& problems_;
};

}  // namespace ebook::check
