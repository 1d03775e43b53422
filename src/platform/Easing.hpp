#pragma once

#include <cmath>
#include <string>

namespace ebook {

// Easings map progress t in [0, 1] to [0, 1] (elastic overshoots in between); exact at both ends.
inline double easeLinear(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : t; }
inline double easeInQuad(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : t * t; }
inline double easeOutQuad(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : 1 - (1 - t) * (1 - t); }
inline double easeInOutQuad(double t) {
  return t <= 0 ? 0 : t >= 1 ? 1 : t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}
// Overshoots the target and settles with decaying oscillation.
inline double easeOutElastic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double period = 0.3;
  return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * (2 * M_PI) / period) + 1;
}

using EasingFn = double (*)(double);
// "easeoutelastic" and "easeIN" are the names the book's logic uses; nullptr for an unknown name.
EasingFn easingByName(const std::string& name);

}  // namespace ebook
