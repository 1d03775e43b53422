/*
 * Tests the navigators of four units, which turn pages, light one of three section tabs, dim the
 * arrow at either end and play a click, followed on some pages by a narration. Nav builds the book
 * and starts it; a test then clicks or presses and compares the page, the button looks and the
 * exact order of the sound calls. Expected lists are joined from kClick and narration. Taking the
 * calls empties their list, so a take before a step separates it from what went before. The last
 * test brings its own five-page unit to fix the order in which a page's components sound.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Clip.hpp"
#include "support/ShellFixture.hpp"
#include "support/SoundNames.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

using Lines = std::vector<std::string>;
using test::soundNames;

const Lines kClick{"stopall", "play AllUn/effect/button.mp3"};

// File numbers run one below the page, so page 4 plays menu_a3. The leading stop-all follows the
// click's sound and cuts it, so on a narrated page the narration is what goes on sounding.
Lines narration(unsigned unit, int page) {
  return {"stopall", "stop", "play AllUn/un" + std::to_string(unit) + "/sounds/menu_a" + std::to_string(page - 1) + ".mp3"};
}

// `a` is taken by value and grows as a copy, so kClick can stand on the left without being
// changed.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The session uses the book, and `nav` is the clip returned by its start, so the three members
// must stay in this order.
struct Nav {
  Book book;
  ScriptedSession s;
  Clip& nav;
  explicit Nav(const std::string& cls, const ClipRegistry& registry = test::registry())
      : book(test::bookWithSampleKinds(cls, test::shellBook())), s(book, registry), nav(s.start()) {}
  Lines take() { return soundNames(s.sound().take()); }
  Clip& tab(int k) { return *nav.child("btn" + std::to_string(k))->asClip(); }
  // More than one lit tab gives a negative number, -2 or -3, which matches no section a test
  // expects.
  int litTab() {
    int lit = -1, count = 0;
    for (int k = 0; k < 3; ++k)
      if (tab(k).currentFrame() == 2) lit = k, ++count;
    return count == 1 ? lit : -count;
  }
  // Dimmed and normal each ask for three signs at once. A button with a mixture is neither, so
  // normal says more than not dimmed.
  bool dimmed(const std::string& name) {
    Node& b = *nav.child(name);
    return !b.takesPointer() && !b.handCursor() && b.colorAdjust().brightness == -0.3;
  }
  bool normal(const std::string& name) {
    Node& b = *nav.child(name);
    return b.takesPointer() && b.handCursor() && b.colorAdjust().brightness == 0;
  }
};

struct UnitRow {
  const char* cls;
  unsigned unit;
  int pages;
  std::set<int> narrated;  // from the unit's narration files: menu_a0 and menu_a(k) for page k+1
  // One entry for each tab, rising and beginning with page 1: the search for a page's section
  // relies on that order.
  std::vector<int> sectionStarts;
};

// Page 1 is in the set by default, so range(4, 19) holds 1 and 4 to 19.
std::set<int> range(int from, int to, std::set<int> s = {1}) {
  for (int p = from; p <= to; ++p) s.insert(p);
  return s;
}

const UnitRow kUnits[] = {
    {"Unit1_A", 1, 22, range(4, 19), {1, 7, 20}},
    {"Unit2_A", 2, 20, range(3, 12), {1, 13, 18}},
    {"Unit3_A", 3, 14, range(3, 7), {1, 8, 11}},
    {"Unit4_A", 4, 16, range(4, 12), {1, 13, 14}},
};

struct UnitNavigator : ::testing::TestWithParam<UnitRow> {};

TEST_P(UnitNavigator, ANewNavigatorShowsPageOneWithItsNarration) {
  const UnitRow& u = GetParam();
  Nav n(u.cls);
  EXPECT_EQ(n.nav.currentFrame(), 1);
  // The first showing has no single stop before the narration, unlike a later return to page 1.
  EXPECT_EQ(n.take(), (Lines{"stopall", "play AllUn/un" + std::to_string(u.unit) + "/sounds/menu_a0.mp3"}));
  EXPECT_TRUE(n.dimmed("back_mc"));
  EXPECT_TRUE(n.normal("next_mc"));
  EXPECT_EQ(n.litTab(), 0);
}

TEST_P(UnitNavigator, NextFromFirstToLastPagePlaysTheClickOrTheNarration) {
  const UnitRow& u = GetParam();
  Nav n(u.cls);
  n.take();
  for (int page = 2; page <= u.pages; ++page) {
    n.s.click("root/next_mc");
    ASSERT_EQ(n.nav.currentFrame(), page);
    const Lines expected = u.narrated.count(page) ? kClick + narration(u.unit, page) : kClick;
    EXPECT_EQ(n.take(), expected) << u.cls << " page " << page;
    EXPECT_EQ(n.dimmed("next_mc"), page == u.pages) << page;
    EXPECT_TRUE(n.normal("back_mc")) << page;
    // upper_bound finds the first section that starts after the page, and the one before it holds
    // the page. With starts 1, 7 and 20, page 6 gives 1 - 1 = 0, page 7 gives 2 - 1 = 1 and page
    // 22 gives 3 - 1 = 2.
    const int section = int(std::upper_bound(u.sectionStarts.begin(), u.sectionStarts.end(), page) - u.sectionStarts.begin()) - 1;
    EXPECT_EQ(n.litTab(), section) << "page " << page;
  }
  n.s.click("root/next_mc");
  EXPECT_EQ(n.nav.currentFrame(), u.pages) << "a dimmed next takes no clicks";
  n.s.click("root/back_mc");
  EXPECT_TRUE(n.normal("next_mc"));
}

TEST_P(UnitNavigator, BackToPageOneRunsItsSetUpOnceAndPlaysNoClick) {
  const UnitRow& u = GetParam();
  Nav n(u.cls);
  n.s.click("root/next_mc");
  n.take();
  n.s.click("root/back_mc");
  const std::string first = "play AllUn/un" + std::to_string(u.unit) + "/sounds/menu_a0.mp3";
  // In order: the click's stop-all, the set-up of page 1 with its narration, the button sound, and
  // the narration started once more. The last stop-all cuts the button sound at once, which leaves
  // the narration sounding.
  EXPECT_EQ(n.take(), (Lines{"stopall", "stopall", "stop", first, "play AllUn/effect/button.mp3", "stopall", "stop", first}));
  EXPECT_TRUE(n.dimmed("back_mc"));
  EXPECT_EQ(n.litTab(), 0);
  EXPECT_EQ(n.nav.child("next_mc")->listenerCount(Event::Click), 1u) << "the set-up wires again without doubling";
}

TEST_P(UnitNavigator, ATabSilencesEverythingAndShowsTheFirstPageOfItsSection) {
  const UnitRow& u = GetParam();
  Nav n(u.cls);
  n.take();
  for (int k : {1, 2}) {
    // A tab acts on the press, without a release. The jump is silent even where the page is
    // narrated: next plays a narration on page 7 of unit 1, but tab 1 brings only the stop-all.
    n.s.press(n.tab(k));
    EXPECT_EQ(n.take(), (Lines{"stopall"}));
    EXPECT_EQ(n.nav.currentFrame(), u.sectionStarts[std::size_t(k)]);
    EXPECT_EQ(n.litTab(), k);
    EXPECT_TRUE(n.normal("back_mc"));
    EXPECT_EQ(n.dimmed("next_mc"), u.sectionStarts[std::size_t(k)] == u.pages);
  }
  // Tab 0 leads to page 1, whose set-up adds its own stop-all and narration, so this tab is not
  // silent.
  n.s.press(n.tab(0));
  EXPECT_EQ(n.take(), (Lines{"stopall", "stopall", "stop", "play AllUn/un" + std::to_string(u.unit) + "/sounds/menu_a0.mp3"}));
  EXPECT_TRUE(n.dimmed("back_mc"));
  EXPECT_EQ(n.litTab(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllUnits, UnitNavigator, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.cls); });

// A component that plays a sound in its set-up, on a page without narration and on a narrated one.
struct Beeper : Clip {
  using Clip::Clip;
  // A clip enters frame 1 when it comes up on its page, so the beep marks the moment of its set-up
  // in the list of sounds.
  void enteredFrame(int frame) override {
    if (frame == 1) stage().sound().play("beep.mp3");
  }
};

TEST(UnitNavigatorOrder, APagesComponentsComeUpBeforeTheClickAndTheNarration) {
  // A copy, so the extra kind stays out of the registry the other tests use. It is added before
  // the book is read, since the YAML names that kind, and the session gets the same registry.
  ClipRegistry registry = test::registry();
  registry.add({"beeper", [](Stage& s, const ClipClass& c) { return std::make_shared<Beeper>(s, c); }, [](ParamReader&) {}, {}});
  Book book = test::bookWithSampleKinds("Unit1_A", R"(
class: Beeper
kind: beeper
---
class: Btn
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, fill: "#ccc"}}
---
class: Unit1_A
kind: unit-navigator
params: {unit: 1, threshold: 20, excluded: [2, 3]}
frames: 5
labels: {1: fr0}
layers:
  - items:
      - {frames: 2, clip: Beeper}
      - {frames: 4, clip: Beeper}
      - {name: next_mc, clip: Btn, at: [1200, 660]}
)", registry);
  ScriptedSession s(book, registry);
  s.start();
  s.sound().take();
  s.click("root/next_mc");  // page 2: not narrated in unit 1, so the beep plays on beside the click
  EXPECT_EQ(soundNames(s.sound().take()), (Lines{"stopall", "play beep.mp3", "play AllUn/effect/button.mp3"}));
  s.click("root/next_mc");
  s.click("root/next_mc");  // page 4: narrated, so the narration's stop-all cuts the beep
  // Two clicks are joined here. Page 3 gives the plain click; page 4 gives the stop-all, the beep
  // of its component, the button sound and last the narration.
  const Lines page4 = kClick + Lines{"stopall", "play beep.mp3", "play AllUn/effect/button.mp3"} + narration(1, 4);
  EXPECT_EQ(soundNames(s.sound().take()), page4);
}

}  // namespace
}  // namespace ebook
