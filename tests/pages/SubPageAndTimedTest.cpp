/*
 * Tests two kinds of clip: a navigator through the inner pages of a page, and clips that go back
 * to frame 1 by themselves after a set time. The navigator tests build their books from button art
 * joined to a small page; the timed tests use a bare clip of four frames. A ScriptedSession starts
 * the book and then clicks or moves the clock on, after which frames, button states and sound
 * calls are compared. Taking the sound calls empties their list, so a take before a step leaves
 * only what that step causes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Clip.hpp"
#include "support/SoundNames.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

using Lines = std::vector<std::string>;
using test::soundNames;

// A page holding the sub-page navigator with `frames` inner pages and page buttons of class `button`,
// after the classes in `art`.
std::string innerPages(int frames, const std::string& button, const std::string& art) {
  // `art` has to end without a line break or a document mark, since the text joined to it begins
  // with both. It comes first so that the button class stands ahead of the navigator that places
  // it.
  return art + R"(
---
class: Page
layers:
  - items:
      - {clip: Symbol3copy4_unit4_2_26, name: inner}
---
class: Symbol3copy4_unit4_2_26
frames: )" + std::to_string(frames) + R"(
layers:
  - items:
      - {name: next_mc, clip: )" + button + R"(, at: [600, 500]}
      - {name: back_mc, clip: )" + button + R"(, at: [100, 500]}
)";
}

const std::string kInnerPages = innerPages(3, "Btn", R"(
class: Btn
frames: 2
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, fill: "#ccc"}})");

TEST(SubPageNavigator, NextStopsThenClicksAndBackShowsThePageFirst) {
  Book book = test::bookWithSampleKinds("Page", kInnerPages);
  ScriptedSession s(book, test::registry());
  s.start();
  Clip& inner = *s.get("root/inner").asClip();
  EXPECT_EQ(soundNames(s.sound().take()), (Lines{"stopall"})) << "its set-up stops every sound";
  Node& back = s.get("root/inner/back_mc");
  EXPECT_FALSE(back.takesPointer());
  EXPECT_EQ(back.colorAdjust().brightness, -0.3);

  // A click first silences everything and then plays the button sound; in the other order the
  // sound would cut itself off.
  const Lines click{"stopall", "play sounds/effect/button.mp3"};
  s.click("root/inner/next_mc");
  EXPECT_EQ(soundNames(s.sound().take()), click);
  EXPECT_TRUE(back.takesPointer());
  EXPECT_EQ(back.colorAdjust().brightness, 0);
  s.click("root/inner/next_mc");
  EXPECT_EQ(inner.currentFrame(), 3);
  EXPECT_FALSE(s.get("root/inner/next_mc").takesPointer());
  s.click("root/inner/back_mc");
  s.click("root/inner/back_mc");
  // Two clicks have led from frame 3 back to frame 1. Their sounds are dropped here, as the way
  // back is measured on its own further down.
  s.sound().take();
  EXPECT_EQ(inner.currentFrame(), 1);
  EXPECT_TRUE(s.get("root/inner/next_mc").takesPointer());
  EXPECT_FALSE(back.takesPointer()) << "back to frame 1 dims back again";
  s.click("root/inner/next_mc");
  s.sound().take();
  s.click("root/inner/back_mc");
  // One stop-all belongs to the click and the other to the set-up, which runs again on frame 1.
  // Both come before the button sound, which would otherwise be cut.
  EXPECT_EQ(soundNames(s.sound().take()), (Lines{"stopall", "stopall", "play sounds/effect/button.mp3"}))
      << "the click is heard on the way back to frame 1 too";
}

// Page-button art from a publisher may hold clips of its own: a dimmed button must not take a click
// through them.
const std::string kArrowsWithInnerClips = innerPages(2, "Arrow", R"(
class: Art
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, fill: "#ccc"}}
---
class: Arrow
frames: 2
layers:
  - items:
      - {name: art, clip: Art})");

TEST(SubPageNavigator, ADimmedPageButtonTakesNoClickThroughTheClipsInItsArt) {
  Book book = test::bookWithSampleKinds("Page", kArrowsWithInnerClips);
  ScriptedSession s(book, test::registry());
  s.start();
  Clip& inner = *s.get("root/inner").asClip();
  s.sound().take();
  s.click("root/inner/back_mc");
  EXPECT_EQ(inner.currentFrame(), 1);
  EXPECT_TRUE(s.sound().take().empty()) << "back is dimmed on frame 1";
  s.click("root/inner/next_mc");
  // Fatal, because the next click tests a dimmed button only if the last frame was really reached.
  ASSERT_EQ(inner.currentFrame(), 2);
  s.sound().take();
  s.click("root/inner/next_mc");
  EXPECT_EQ(inner.currentFrame(), 2);
  EXPECT_TRUE(s.sound().take().empty()) << "next is dimmed on the last frame";
  s.click("root/inner/back_mc");
  EXPECT_EQ(inner.currentFrame(), 1) << "a button made normal again takes clicks through its art";
  EXPECT_FALSE(s.get("root/inner/next_mc").pointerAsWhole());
}

struct TimedRow {
  const char* cls;
  double returnsAfterMs;
};

// The members are made in the order they are declared: the session needs the book, and the clip
// comes from starting the session. Another order would use a member before it exists.
struct TimedReturn : ::testing::TestWithParam<TimedRow> {
  Book book = test::bookWithSampleKinds(GetParam().cls, std::string("class: ") + GetParam().cls + "\nframes: 4\n");
  ScriptedSession s{book, test::registry()};
  Clip& clip = s.start();
};

TEST_P(TimedReturn, ReturnsToFrameOneAfterItsTime) {
  clip.showFrame(2);
  // Stops one millisecond short: for 2000, the clip is still on frame 2 at 1999 and on frame 1 at
  // 2000.
  s.advance(GetParam().returnsAfterMs - 1);
  EXPECT_EQ(clip.currentFrame(), 2);
  s.advance(1);
  EXPECT_EQ(clip.currentFrame(), 1);
  EXPECT_EQ(s.stage().timers().nextDue(), std::numeric_limits<double>::infinity()) << "no further tick";
}

TEST_P(TimedReturn, AnOutsideMoveToFrameOneStopsTheCountAndFrameTwoRestartsIt) {
  clip.showFrame(2);
  // Half the time is used up, 1000 of 2000. Had that count survived the move to frame 1, it would
  // run out 1000 ms later, well within the 1999 ms waited below, and the clip would already have
  // left frame 2.
  s.advance(GetParam().returnsAfterMs / 2);
  clip.showFrame(1);
  clip.showFrame(2);
  s.advance(GetParam().returnsAfterMs - 1);
  EXPECT_EQ(clip.currentFrame(), 2) << "the full time runs anew";
  s.advance(1);
  EXPECT_EQ(clip.currentFrame(), 1);
}

TEST_P(TimedReturn, APlayingClipWrapsToFrameOneAndStopsWithItsTimer) {
  clip.playFrom(1);
  // Four steps at 24 frames a second take about 167 ms and pass through frames 2, 3 and 4 to the
  // wrap. That is far below the shortest return time of 2000 ms, so the timer cannot have caused
  // it.
  s.advance(4 * 1000.0 / 24);
  EXPECT_EQ(clip.currentFrame(), 1);
  EXPECT_FALSE(clip.playing());
  s.advance(GetParam().returnsAfterMs);
  EXPECT_EQ(clip.currentFrame(), 1);
}

INSTANTIATE_TEST_SUITE_P(FourClasses, TimedReturn,
                         ::testing::Values(TimedRow{"Symbol189_29", 2000}, TimedRow{"Symbol16_15", 8000},
                                           TimedRow{"Symbol96_169", 16000}, TimedRow{"Symbol95_151", 24000}),
                         [](const auto& info) { return std::string(info.param.cls); });

}  // namespace
}  // namespace ebook
