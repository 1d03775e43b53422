/*
 * Turns colours into hex text and computes how strongly two of them contrast, by way of their
 * luminance.
 */
#include "app/tools/check/ContrastRatio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ebook::check {
namespace {

double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

std::string ShownColour::hex() const {
  char out[8];
  // Clamping keeps each channel at two hex digits, so the text fits the 8 characters with its
  // terminator; 0.5 gives 127.5, rounded to 128, or 80.
  const auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  std::snprintf(out, sizeof out, "#%02x%02x%02x", byte(r), byte(g), byte(b));
  return out;
}

double relativeLuminance(const ShownColour& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

double contrastRatio(const ShownColour& a, const ShownColour& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace ebook::check
