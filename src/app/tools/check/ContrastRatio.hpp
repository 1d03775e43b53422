#pragma once

#include <string>

namespace ebook::check {

// A colour as shown, channels 0-1.
struct ShownColour {
  double r = 0, g = 0, b = 0;
  std::string hex() const;  // "#rrggbb"
};

// WCAG 2 relative luminance: each sRGB channel linearised, then 0.2126 R + 0.7152 G + 0.0722 B.
double relativeLuminance(const ShownColour& c);
// WCAG 2 contrast ratio (L1 + 0.05) / (L2 + 0.05), the lighter over the darker: 1 to 21.
double contrastRatio(const ShownColour& a, const ShownColour& b);

}  // namespace ebook::check
