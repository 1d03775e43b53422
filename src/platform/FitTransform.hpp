#pragma once

#include <cmath>

#include "platform/Geometry.hpp"

namespace ebook {

// The stage scaled to fit an output of outW x outH pixels, aspect kept, centred on whole pixels.
struct FitTransform {
  double scale = 1;
  double offsetX = 0;
  double offsetY = 0;
  double stageWidth = 0;
  double stageHeight = 0;

  static FitTransform of(double stageW, double stageH, int outW, int outH) {
    FitTransform f;
    f.stageWidth = stageW;
    f.stageHeight = stageH;
    if (stageW <= 0 || stageH <= 0 || outW <= 0 || outH <= 0) return f;
    f.scale = std::min(outW / stageW, outH / stageH);
    f.offsetX = std::round((outW - stageW * f.scale) / 2);
    f.offsetY = std::round((outH - stageH * f.scale) / 2);
    return f;
  }
  Matrix matrix() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
  // A window pixel position in stage coordinates (outside the stage in the margins).
  Point toStage(Point window) const { return {(window.x - offsetX) / scale, (window.y - offsetY) / scale}; }
  // The output pixels the stage covers.
  Rect stageArea() const {
    return {offsetX, offsetY, offsetX + std::round(stageWidth * scale), offsetY + std::round(stageHeight * scale)};
  }
};

}  // namespace ebook
