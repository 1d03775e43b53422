/*
 * Judges whether a text can be read against its background. For each letter pixel it blends the
 * text's colour over the colour beneath, takes the contrast of the two, then picks one value near
 * the worst end and reports it if it is under the minimum.
 */
#include "app/tools/check/ContrastCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/tools/check/ContrastRatio.hpp"
#include "platform/TextField.hpp"

namespace ebook::check {
namespace {

// The share of a text's letter pixels that may stand on a worse background than the one judged.
constexpr double kWorstShare = 0.1;

ShownColour colourOf(std::uint32_t p) { return {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0}; }

// Cut down, not rounded: a failing 4.46 prints as 4.4:1, where rounding would show the 4.5:1 that
// is asked for.
std::string ratioText(double ratio) {
  char out[16];
  std::snprintf(out, sizeof out, "%.1f:1", std::floor(ratio * 10) / 10);
  return out;
}

}  // namespace

void ContrastCheck::check(const ScreenTexts::Text& text, const std::vector<ScreenDrawing::Letter>& shown, const std::string& where) {
  const Color& own = text.field->spec().style.color;
  const double alpha = own.a * text.alpha;
  struct Sample {
    double ratio;
    ShownColour background;
  };
  std::vector<Sample> letters;
  for (const ScreenDrawing::Letter& letter : shown) {
    const ShownColour bg = colourOf(letter.under);
    const auto mix = [&](double c, double b) { return alpha * std::min(1.0, c * text.brightness) + (1 - alpha) * b; };
    const ShownColour ink{mix(own.r, bg.r), mix(own.g, bg.g), mix(own.b, bg.b)};
    letters.push_back({contrastRatio(ink, bg), bg});
  }
  // Without letters there is nothing to judge, and size() - 1 below would wrap around.
  if (letters.empty()) return;
  // With 50 letters the index is 49 * 0.1 = 4.9, cut to 4: the fifth-worst letter decides.
  // nth_element puts just that one in its sorted place, which is enough here.
  const auto judged = letters.begin() + long(double(letters.size() - 1) * kWorstShare);
  std::nth_element(letters.begin(), judged, letters.end(), [](const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
  if (judged->ratio >= kMinimum) return;
  const ShownColour ink{std::min(1.0, own.r * text.brightness), std::min(1.0, own.g * text.brightness), std::min(1.0, own.b * text.brightness)};
  problems_.add(text.pos, "contrast", kMinimum - judged->ratio,
                "text " + quotedText(text.field->text()) + " has a contrast of " + ratioText(judged->ratio) + " (" + ink.hex() +
                    " on " + judged->background.hex() + "); at least " + ratioText(kMinimum) + " is needed (" + where + ")");
}

}  // namespace ebook::check
