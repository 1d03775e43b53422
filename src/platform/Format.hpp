#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace ebook {

// At most 3 decimals, no trailing zeros, no "-0": the number format of the tools' output.
inline std::string formatNumber(double v) {
  double r = std::round(v * 1000) / 1000;
  if (r == 0) r = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", r);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace ebook
