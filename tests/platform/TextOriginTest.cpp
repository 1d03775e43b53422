/*
 * Checks where a laid-out text is placed for each alignment, with and without a wrap width, and
 * for input fields. The table runs the same 80 by 30 layout through both textLayoutOrigin and
 * placedTextBox, which must agree on the corner.
 */
#include <gtest/gtest.h>

#include "platform/TextOrigin.hpp"

namespace ebook {
namespace {

struct OriginCase {
  const char* what;
  Align align;
  double wrapWidth;
  bool input;
  Point expected;  // for a text at (100, 50) laid out 80 wide and 30 high
};

class TextOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(TextOrigin, PlacesTheLayoutByItsAlignmentWidthAndKind) {
  const OriginCase& c = GetParam();
  TextSpec spec;
  spec.origin = {100, 50};
  spec.style.align = c.align;
  spec.style.wrapWidth = c.wrapWidth;
  spec.input = c.input;
  spec.height = 40;
  const Rect logical{0, 0, 80, 30};
  EXPECT_EQ(textLayoutOrigin(spec, logical), c.expected) << c.what;
  const Rect placed = placedTextBox(spec, logical);
  EXPECT_EQ(Point(placed.left, placed.top), c.expected) << c.what;
}

// Without a width the origin is an anchor: centring gives 100 - 80 / 2 = 60, right alignment 100 -
// 80 = 20. The input field centres 30 in its height of 40, so y is 50 + 5.
INSTANTIATE_TEST_SUITE_P(Cases, TextOrigin, ::testing::Values(
    OriginCase{"left", Align::Left, 0, false, {100, 50}},
    OriginCase{"centred without a width: the origin is its top centre", Align::Center, 0, false, {60, 50}},
    OriginCase{"right without a width: the origin is its top right", Align::Right, 0, false, {20, 50}},
    OriginCase{"centred in a width: aligned inside its box", Align::Center, 200, false, {100, 50}},
    OriginCase{"an input field: set in and centred in its height", Align::Center, 200, true, {100 + kInputPadding, 55}}));

TEST(TextOrigin, AnInputFieldsBoxIsItsWidthAndHeight) {
  TextSpec spec;
  spec.origin = {10, 20};
  spec.style.wrapWidth = 300;
  spec.height = 44;
  spec.input = true;
  EXPECT_EQ(inputFieldBox(spec), Rect::ofSize(10, 20, 300, 44));
}

}  // namespace
}  // namespace ebook
