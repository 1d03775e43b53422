/*
 * Drives the read-aloud panels as a reader would, with clicks, presses and page turns, and checks
 * which sound file plays, which button lights up and which box shows. The book is generated as
 * YAML: a navigator holds one content clip, and that clip holds a panel for each kind of behaviour
 * under test. Taking the sound and log records empties them, so the tests take them before an
 * action to see its effect alone.
 */
#include <gtest/gtest.h>

#include "platform/Clip.hpp"
#include "support/SoundNames.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

using Lines = std::vector<std::string>;
using test::soundNames;

// Writes count items named prefix0, prefix1 and so on, 70 apart: a count of 3 gives x 100, 170 and
// 240. The six-space indent must match the items list they are pasted into.
std::string buttons(const std::string& prefix, int count, int y, const std::string& cls = "B2") {
  std::string out;
  for (int k = 0; k < count; ++k)
    out += "      - {name: " + prefix + std::to_string(k) + ", clip: " + cls + ", at: [" + std::to_string(100 + 70 * k) +
           ", " + std::to_string(y) + "]}\n";
  return out;
}

// Each paragraph button gets a box with the same index, par1 with box1. The extra text is appended
// last and must be item lines with the same indent, as it continues the items list.
std::string panel(const std::string& cls, int reads, int pars, const std::string& extra = "") {
  return "---\nclass: " + cls + "\nlayers:\n  - items:\n" + buttons("read", reads, 100) + buttons("par", pars, 200) +
         buttons("box", pars, 300, "Box") + extra;
}

// A navigator of 12 pages holding one content clip of 3 frames on every page, with the panels inside.
std::string book() {
  // The panel in c has 15 read buttons so that a two-digit index exists. The text starts without a
  // separator because each panel brings its own.
  return R"(
class: B2
frames: 4
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, fill: "#ccc"}}
---
class: Box
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, stroke: "#f00"}}
---
class: Nav
frames: 12
layers:
  - items:
      - {clip: Holder, name: holder}
      - {name: btn0, clip: B2, at: [900, 40]}
      - {name: btn1, clip: B2, at: [1000, 40]}
      - {name: next_mc, clip: B2, at: [1200, 660]}
      - {name: back_mc, clip: B2, at: [80, 660]}
---
class: Holder
frames: 3
layers:
  - items:
      - {clip: Symbol53copy4_27, name: a, at: [0, 0]}
      - {clip: Symbol53copy4_53, name: b, at: [0, 300]}
      - {clip: Symbol53copy9_150, name: c, at: [0, 0], scale: 0.5}
      - {clip: Symbol53_Unit1_A_118, name: wb, at: [600, 0]}
      - {clip: Symbol4copy6copy19_unit1_1_23, name: words, at: [0, 600]}
      - {clip: Symbol1_unit4_1_2, name: word, at: [600, 600]}
)" + panel("Symbol53copy4_27", 3, 2) +
         panel("Symbol53copy4_53", 3, 1) + panel("Symbol53copy9_150", 15, 0) +
         panel("Symbol53_Unit1_A_118", 2, 0, "      - {name: Wb_Btn, clip: B2, at: [500, 500]}\n") +
         panel("Symbol4copy6copy19_unit1_1_23", 3, 0) + panel("Symbol1_unit4_1_2", 1, 0);
}

// The references to nav and holder are kept for the whole test, which relies on holder staying the
// same clip on all pages.
struct ReadAloud : ::testing::Test {
  Book b = test::bookWithSampleKinds("Nav", book());
  ScriptedSession s{b, test::registry()};
  Clip& nav = s.start();
  Clip& holder = *nav.child("holder")->asClip();
  void page(int g, int p = 1) {
    nav.showFrame(g);
    holder.showFrame(p);
  }
  // Paths are relative to holder, so "a/read2" means root/holder/a/read2. The result is
  // dereferenced unchecked, so the path must name an existing clip.
  Clip& at(const std::string& path) { return *s.get("root/holder/" + path).asClip(); }
  // Takes the whole sound record and returns its newest entry, so a second call returns "" unless
  // something has sounded in between.
  std::string lastPlay() {
    auto names = soundNames(s.sound().take());
    return names.empty() ? "" : names.back();
  }
  // A lit button is one on frame 2. Only direct children of the panel are counted.
  int highlighted(const std::string& panel) {
    int count = 0;
    for (auto& c : at(panel).children())
      if (c->asClip() && c->className() == "B2" && c->asClip()->currentFrame() == 2) ++count;
    return count;
  }
  int boxesShown(const std::string& panel) {
    int count = 0;
    // The condition adds 1 for each visible box and 0 otherwise.
    for (auto& c : at(panel).children()) count += c->className() == "Box" && c->visible();
    return count;
  }
};

TEST_F(ReadAloud, FileNamesJoinPageParentFrameAndIndexWithoutSeparators) {
  struct Row {
    int g, p;
    std::string button, path;
  };
  // For a, page 5, frame 1 and index 2 give read512. For b the frame is left out: page 7, frame 3
  // and index 0 still give par70. With no separators, page 1, frame 1, index 10 and page 11, frame
  // 1, index 0 both give read1110.
  const std::vector<Row> rows{
      {5, 1, "a/read2", "play AllUn/un4/sounds/read512.mp3"}, {5, 1, "a/par1", "play AllUn/un4/sounds/par511.mp3"},
      {7, 1, "b/read0", "play AllUn/un4/sounds/read70.mp3"},  {7, 3, "b/par0", "play AllUn/un4/sounds/par70.mp3"},
      {1, 1, "c/read10", "play AllUn/un1/sounds/read1110.mp3"}, {11, 1, "c/read0", "play AllUn/un1/sounds/read1110.mp3"},
  };
  for (const Row& r : rows) {
    page(r.g, r.p);
    s.click(at(r.button));
    EXPECT_EQ(lastPlay(), r.path) << r.button << " on page " << r.g << " frame " << r.p;
  }
}

TEST_F(ReadAloud, PageAndParentFrameAreReadAtTheClickNotAtSetUp) {
  page(5);
  s.click(at("a/read2"));
  EXPECT_EQ(lastPlay(), "play AllUn/un4/sounds/read512.mp3");
  holder.showFrame(2);
  s.click(at("a/read2"));
  EXPECT_EQ(lastPlay(), "play AllUn/un4/sounds/read522.mp3");
  // Turning the page leaves holder on frame 2, so the name changes from read522 to read622 in its
  // first digit alone.
  nav.showFrame(6);
  s.click(at("a/read2"));
  EXPECT_EQ(lastPlay(), "play AllUn/un4/sounds/read622.mp3");
}

TEST_F(ReadAloud, AClickStopsEverySoundAndRestartsItsNarration) {
  page(5);
  s.click(at("a/read1"));
  // Drops the sounds of the first click, so the comparison below shows the second alone. The stage
  // log is not taken here and therefore holds the lines of both clicks.
  s.sound().take();
  s.click(at("a/read1"));
  EXPECT_EQ(soundNames(s.sound().take()), (Lines{"stopall", "stop", "play AllUn/un4/sounds/read511.mp3"}));
  EXPECT_EQ(s.stage().log().take(), (Lines{"currentClickedNumLAst==1", "currentFrame====1", "currentClickedNumLAst==1", "currentFrame====1"}));
}

TEST_F(ReadAloud, ExactlyTheClickedButtonIsLitAndOnlyAParagraphShowsItsBox) {
  EXPECT_EQ(boxesShown("a"), 0) << "a fresh panel hides its boxes";
  s.click(at("b/read1"));
  s.click(at("a/par1"));
  EXPECT_EQ(highlighted("a"), 1);
  EXPECT_EQ(at("a/par1").currentFrame(), 2);
  EXPECT_TRUE(at("a/box1").visible());
  EXPECT_EQ(boxesShown("a"), 1);
  EXPECT_EQ(at("b/read1").currentFrame(), 2) << "another panel's highlight stays";
  s.click(at("a/read0"));
  EXPECT_EQ(highlighted("a"), 1);
  EXPECT_EQ(at("a/read0").currentFrame(), 2);
  EXPECT_EQ(at("a/par1").currentFrame(), 1);
  EXPECT_EQ(boxesShown("a"), 0);
  // Nothing has taken the log before this, so it runs through all three clicks in order, and the
  // line checked is the third.
  EXPECT_EQ(s.stage().log().take()[2], "hiiiiiiiii1");
}

TEST_F(ReadAloud, TheWorkbookButtonJumpsWithTheNarrationStillPlaying) {
  page(3);
  s.click(at("wb/read1"));
  Node& next = *nav.child("next_mc");
  // The states are upset first, with next_mc deaf to the pointer and darkened and btn0 lit, so the
  // checks after the jump prove that it resets them.
  next.setTakesPointer(false);
  next.setColorAdjust({-0.3});
  nav.child("btn0")->asClip()->showFrame(2);
  // Clears the narration's own start, so anything found afterwards comes from the jump.
  s.sound().take();
  s.click(at("wb/Wb_Btn"));
  EXPECT_TRUE(s.sound().take().empty()) << "the jump stops and starts no sound";
  EXPECT_EQ(nav.currentFrame(), 7);
  EXPECT_EQ(nav.child("btn1")->asClip()->currentFrame(), 2);
  EXPECT_EQ(nav.child("btn0")->asClip()->currentFrame(), 1);
  for (const char* name : {"next_mc", "back_mc"}) {
    Node& b = *nav.child(name);
    EXPECT_TRUE(b.takesPointer() && b.handCursor() && b.colorAdjust().brightness == 0) << name;
  }
  EXPECT_FALSE(s.get("root/holder/wb/Wb_Btn").pointerAsWhole());
}

TEST_F(ReadAloud, TheClickReaderHighlightsAndThePressReaderPlaysOnUntilLeft) {
  s.click(at("words/read2"));
  EXPECT_EQ(lastPlay(), "play AllUn/un1/sounds/worde2.mp3");
  EXPECT_EQ(at("words/read2").currentFrame(), 2);
  s.press(at("words/read1"));
  EXPECT_EQ(lastPlay(), "") << "the click reader waits for the release";
  // Any sound this release adds does not disturb the next check, since lastPlay looks at the
  // newest entry.
  s.release();

  Clip& word = at("word/read0");
  s.press(word);
  EXPECT_EQ(lastPlay(), "play AllUn/un1/sounds/word0.mp3");
  EXPECT_TRUE(word.playing());
  // One frame's time at 24 a second, enough to show that the pressed word is playing.
  s.advance(1000.0 / 24);
  EXPECT_EQ(word.currentFrame(), 2);
  // The word lies around (700, 700), so this point is well outside it and counts as leaving.
  s.moveTo({5, 5});
  EXPECT_EQ(word.currentFrame(), 1);
  EXPECT_FALSE(word.playing());
  // lastPlay emptied the record after the press, so a stop caused by leaving would appear here.
  EXPECT_TRUE(s.sound().take().empty()) << "leaving does not stop the word";
}

}  // namespace
}  // namespace ebook
