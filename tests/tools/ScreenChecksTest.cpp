/*
 * Each screen case builds a mini book in memory, adds items to one page, writes the book to a
 * folder of its own and loads it back, so that the checks see real file positions. The problems
 * found are then matched to the items by line: problemsAtItems reads the same clips text again and
 * keeps what was reported at the lines holding those items, which shuts out problems elsewhere in
 * the book. The last test needs no book and holds the contrast formula to known ratios.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/tools/check/ContrastRatio.hpp"
#include "app/tools/check/ScreenChecks.hpp"
#include "platform/BookLoader.hpp"
#include "tools/MiniBook.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::MiniBook;

// The page a pupil sees first in unit 1 of the mini book, where each case places its texts.
constexpr const char* kPage = "MB_Page_un1";

// The order under, text, over is the painting order: the items are appended to the page one after
// another, and a later one covers an earlier one. An empty message asks for silence at the lines
// of all three, not at the text's line alone.
struct ScreenFault {
  const char* name;
  std::vector<std::string> under;  // added to the page first: what the text stands on
  std::string text;                // then the text the problem is about
  std::string message;             // a part of the one problem at the text's line; "" for none
  std::vector<std::string> over;   // then what is painted over it
};

// The problems at the lines of `items` in the clips file of `book`.
std::vector<std::string> problemsAtItems(const MiniBook& book, const std::vector<std::string>& items, const check::Problems& all) {
  std::vector<std::string> out;
  std::istringstream clips(book.clipsText());
  // Counted from 1 and raised for each line before the filter below, so skipped lines still count
  // and the number can be compared with pos.line.
  int number = 0;
  for (std::string line; std::getline(clips, line);) {
    ++number;
    // Items are found by their own text, so each must stand in the clips file unchanged and on one
    // line. An item whose text also occurs elsewhere in the file would draw in the problems of
    // that line too.
    if (std::none_of(items.begin(), items.end(), [&](const std::string& i) { return line.find(i) != std::string::npos; })) continue;
    // The search through the problems sits inside the loop over lines, so the result comes in line
    // order whatever the order in which the check reported them.
    for (const auto& p : all)
      if (p.pos.file == MiniBook::kClips && p.pos.line == number) out.push_back(std::to_string(number) + ": " + p.what);
  }
  return out;
}

class ScreenFaults : public ::testing::TestWithParam<ScreenFault> {};

// Each fault gives one problem, at the text's own line, and nothing at the lines of what it stands on.
TEST_P(ScreenFaults, GiveOneProblemAtTheTextsLine) {
  const ScreenFault& c = GetParam();
  MiniBook book = MiniBook::complete();
  std::vector<std::string> items = c.under;
  items.push_back(c.text);
  items.insert(items.end(), c.over.begin(), c.over.end());
  for (const auto& item : items) book.at(kPage).items.push_back(item);
  // The case's name goes into the folder name, so no two cases write their books over each other.
  const fs::path dir = fs::path(EBOOK_BINARY_DIR) / "tools-test" / (std::string("screens-") + c.name);
  book.write(dir);
  LoadResult loaded = loadBook(dir.string(), test::registry());
  ASSERT_TRUE(loaded.book);
  check::Problems problems;
  check::checkScreens(*loaded.book, test::registry(), problems);
  const auto found = problemsAtItems(book, items, problems);
  // With no message expected, the lines of under and over must be free of problems as well,
  // because items holds all of them.
  if (c.message.empty()) {
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    return;
  }
  // A count of one proves two things: the text is reported once, and the items below and above it
  // are not reported.
  ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
  EXPECT_NE(found[0].find(c.message), std::string::npos) << found[0];
  std::istringstream clips(book.clipsText());
  int number = 0;
  for (std::string line; std::getline(clips, line) && line.find(c.text) == std::string::npos;) ++number;
  // Each found entry begins with its line number and a colon, so the part before the first colon
  // is compared.
  EXPECT_EQ(found[0].substr(0, found[0].find(':')), std::to_string(number + 1)) << "at the text's line";
  EXPECT_NE(found[0].find("(page 1 of " + book.units.front() + ")"), std::string::npos) << "says where it shows";
}

// Some cases rest on numbers. OutOfItsBox leaves 70 pixels from the text at 520 to the edge at 500
// + 90. TooCloseToItsBoxsEdge starts only 4 pixels inside. FadedByItsOpacity names the colours as
// written, but its ratio is that of the mixture: 0.3 of 34 plus 0.7 of 255 gives about 189 per
// channel. HiddenUnderAPage is faint and has a word too wide for w 60, yet must stay silent
// because a rectangle painted later covers it. In AShadowUnderItsText the faint copy lies 3 pixels
// off the same words and is no fault.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenFaults,
    ::testing::Values(
        ScreenFault{"FitsWithRoomToSpare",
                    {R"({rect: {x: 260, y: 200, w: 200, h: 48, fill: "#ffffff", stroke: "#888888", width: 2}})"},
                    R"({text: {x: 300, y: 208, value: "Good", size: 24, color: "#222222"}})", "", {}},
        ScreenFault{"WordWiderThanItsWidth", {}, R"({text: {x: 300, y: 300, w: 60, value: "photosynthesis", size: 24, color: "#222222"}})",
                    "wider than its width w 60: the word \"photosynthesis\" is broken across lines", {}},
        ScreenFault{"LinesBelowItsHeight", {},
                    R"({text: {x: 300, y: 300, w: 200, h: 30, value: "one two three four five six seven eight nine ten", size: 24, color: "#222222"}})",
                    "below its height h 30", {}},
        ScreenFault{"OffTheStage", {}, R"({text: {x: 1240, y: 400, value: "Edge", size: 24, color: "#222222"}})", "px off the stage", {}},
        ScreenFault{"OutOfItsBox", {R"({rect: {x: 500, y: 500, w: 90, h: 48, fill: "#ffffff", stroke: "#888888", width: 2}})"},
                    R"({text: {x: 520, y: 508, value: "thermometer", size: 24, color: "#222222"}})", "px out of its rectangle (clips/book.yaml:", {}},
        ScreenFault{"TooCloseToItsBoxsEdge", {R"({rect: {x: 700, y: 500, w: 200, h: 48, fill: "#ffffff"}})"},
                    R"({text: {x: 704, y: 508, value: "Good", size: 24, color: "#222222"}})",
                    "to the left edge of its rectangle (clips/book.yaml:", {}},
        ScreenFault{"FaintOnWhite", {}, R"({text: {x: 300, y: 400, value: "faint", size: 24, color: "#bbbbbb"}})",
                    "has a contrast of 1.9:1 (#bbbbbb on #ffffff); at least 4.5:1 is needed", {}},
        ScreenFault{"WhiteOnAPaleBox", {R"({rect: {x: 300, y: 400, w: 200, h: 48, fill: "#3fb5c9"}})"},
                    R"({text: {x: 330, y: 408, value: "pale", size: 24, color: "#ffffff"}})", "has a contrast of 2.4:1 (#ffffff on #3fb5c9)", {}},
        ScreenFault{"FadedByItsOpacity", {}, R"({text: {x: 300, y: 400, value: "faded", size: 24, color: "#222222"}, alpha: 0.3})",
                    "has a contrast of 1.8:1 (#222222 on #ffffff)", {}},
        ScreenFault{"HiddenUnderAPage", {}, R"({text: {x: 1240, y: 400, w: 60, value: "photosynthesis", size: 24, color: "#eeeeee"}})", "",
                    {R"({rect: {x: 1000, y: 300, w: 280, h: 300, fill: "#ffffff"}})"}},
        ScreenFault{"AShadowUnderItsText", {R"({text: {x: 303, y: 403, value: "Title", size: 40, color: "#00000030"}})"},
                    R"({text: {x: 300, y: 400, value: "Title", size: 40, color: "#222222"}})", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The overlays a check opens are looked at too: the wrong one at each frame, the correct one as well.
TEST(ScreenChecks, LookAtTheOverlaysOfEveryExercise) {
  MiniBook book = MiniBook::complete();
  // The item shows on frame 2 only, so the check must go past an overlay's first frame to find it.
  const std::string faint = R"({frames: 2, text: {x: 600, y: 300, value: "Well done", size: 28, color: "#dddddd"}})";
  book.at("Good1a").items.push_back(faint);
  const fs::path dir = fs::path(EBOOK_BINARY_DIR) / "tools-test" / "screens-overlay";
  book.write(dir);
  LoadResult loaded = loadBook(dir.string(), test::registry());
  ASSERT_TRUE(loaded.book);
  check::Problems problems;
  check::checkScreens(*loaded.book, test::registry(), problems);
  const auto found = problemsAtItems(book, {faint}, problems);
  ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
  // The formula gives about 1.36 for this pair; the message cuts it to 1.3 and does not round it
  // up to 1.4.
  EXPECT_NE(found[0].find("text \"Well done\" has a contrast of 1.3:1 (#dddddd on #ffffff)"), std::string::npos) << found[0];
  EXPECT_NE(found[0].find("(the correct overlay of "), std::string::npos) << found[0];
}

TEST(ContrastRatio, FollowsTheWcagFormula) {
  struct Case {
    check::ShownColour a, b;
    double ratio;
  };
  for (const Case& c : {Case{{0, 0, 0}, {1, 1, 1}, 21.0}, Case{{1, 1, 1}, {1, 1, 1}, 1.0},
                        Case{{0x76 / 255.0, 0x76 / 255.0, 0x76 / 255.0}, {1, 1, 1}, 4.54},  // the lightest grey that passes on white
                        Case{{1, 0, 0}, {1, 1, 1}, 4.0}, Case{{0, 0, 1}, {1, 1, 1}, 8.59}})
    EXPECT_NEAR(check::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.hex() << " on " << c.b.hex();
}

}  // namespace
}  // namespace ebook
