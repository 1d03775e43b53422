#pragma once

#include <vector>

namespace ebook {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool operator==(const ScreenRect&) const = default;
};

// Where the book's window goes on a desktop of one or more displays.
class WindowPlacement {
 public:
  // Share of the display a window left full screen takes, and the smallest window the pupil can make.
  static constexpr double kWindowedShare = 0.8;
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 180;

  // The display holding the point (the pointer when the book starts: the teacher's projector), else
  // the first one.
  static int displayHolding(const std::vector<ScreenRect>& displays, int px, int py);
  // A window of the stage's shape filling the share of the display's usable area, centred on it.
  static ScreenRect windowed(const ScreenRect& usable, double stageW, double stageH);
};

}  // namespace ebook
