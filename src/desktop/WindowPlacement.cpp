/*
 * Stateless geometry that picks a display by point and sizes a window for a usable area.
 */
#include "desktop/WindowPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace ebook {

int WindowPlacement::displayHolding(const std::vector<ScreenRect>& displays, int px, int py) {
  for (std::size_t i = 0; i < displays.size(); ++i)
    if (displays[i].contains(px, py)) return int(i);
  // An empty list gives 0 too.
  return 0;
}

ScreenRect WindowPlacement::windowed(const ScreenRect& usable, double stageW, double stageH) {
  const double roomW = usable.w * kWindowedShare, roomH = usable.h * kWindowedShare;
  // The tighter side decides: a 400x200 stage on a 1000x1000 area gets min(2, 4) = 2, so 800x400.
  const double scale = stageW > 0 && stageH > 0 ? std::min(roomW / stageW, roomH / stageH) : 1;
  ScreenRect r;
  // The minimums win over the stage's shape.
  r.w = std::max(kMinWidth, int(std::lround(stageW * scale)));
  r.h = std::max(kMinHeight, int(std::lround(stageH * scale)));
  r.x = usable.x + (usable.w - r.w) / 2;
  r.y = usable.y + (usable.h - r.h) / 2;
  return r;
}

}  // namespace ebook
