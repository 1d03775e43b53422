/*
 * Plays through the shell of a test book, from the intro to the unit menu, into units and out by
 * the exit dialog, and checks frames, sounds and listeners on the way. ShellTest starts a
 * ScriptedSession on virtual time; tests move that time on, click or press nodes by path, and then
 * read the tree or drain the recorded sounds. Many tests call toMenu first, which explains the
 * time 7833.333 in their expected sounds.
 */
#include <gtest/gtest.h>

#include "platform/Clip.hpp"
#include "platform/TextField.hpp"
#include "shell/RootScreen.hpp"
#include "shell/UnitMenu.hpp"
#include "support/ShellFixture.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

using Lines = std::vector<std::string>;

struct ShellTest : ::testing::Test {
  // The members are built in this order and depend on it: the session takes the book, and root
  // comes from starting the session.
  Book book = test::bookWithSampleKinds("RootScreen", test::shellBook());
  ScriptedSession s{book, test::registry()};
  Clip& root = s.start();

  // At 24 frames a second, 188 frames take 7833.333 ms, enough for the intro to reach the frame
  // where its play button works. The sounds so far are dropped, so a test sees only its own.
  void toMenu() {
    s.advance(188 * 1000.0 / 24);
    s.click("root/IntroClip/play_btn");
    s.takeSounds();
  }
  Clip* dialog() { return static_cast<RootScreen&>(root).exitDialog(); }
  std::size_t dialogsShown() {
    std::size_t n = 0;
    // Each comparison adds 0 or 1, so duplicates show up in the count.
    for (auto& c : root.children()) n += c->className() == "Exit_mov";
    return n;
  }
};

TEST_F(ShellTest, LaunchGoesFullScreenAndTheIntroStopsAtItsPlayFrame) {
  EXPECT_TRUE(s.stage().desktop().fullScreen);
  auto& intro = *s.get("root/IntroClip").asClip();
  // 150 frames are 6250 ms, which is still short of frame 188.
  s.advance(150 * 1000.0 / 24);
  s.click("root/IntroClip/play_btn");
  EXPECT_EQ(root.currentFrame(), 1) << "the play button has no behaviour before frame 188";
  // Ten more seconds are far longer than the intro needs, so finding it on 188 shows that it
  // stopped there.
  s.advance(10'000);
  EXPECT_EQ(intro.currentFrame(), 188);
  s.click("root/IntroClip/play_btn");
  EXPECT_EQ(root.currentFrame(), 2);
  EXPECT_NE(s.find("root/UnitsArea/index"), nullptr);
}

TEST_F(ShellTest, TheMenuShowsTheFourUnitsNumberedInBookOrder) {
  toMenu();
  const Lines titles{"Young Scientist", "Moving and Growing", "Living Systems", "Temperature"};
  for (unsigned k = 0; k < titles.size(); ++k) {
    const std::string b = "root/UnitsArea/index/btn" + std::to_string(k);
    EXPECT_EQ(s.get(b + "/txt0").asText()->text(), std::to_string(k + 1));
    EXPECT_EQ(s.get(b + "/txt1").asText()->text(), titles[k]);
  }
}

TEST_F(ShellTest, OneExitDialogOnTopNoClosesItAndYesQuits) {
  // Three rounds with a double click each would show dialogs piling up, or one left behind by the
  // no button.
  for (int round = 0; round < 3; ++round) {
    s.click("root/exit_btn");
    s.click("root/exit_btn");
    EXPECT_EQ(dialogsShown(), 1u);
    EXPECT_EQ(root.children().back().get(), dialog());
    s.click("root/Exit_mov/no_mc");
    EXPECT_EQ(dialogsShown(), 0u);
  }
  s.click("root/exit_btn");
  std::ostringstream out;
  EXPECT_FALSE(s.runLine("click root/Exit_mov/yes_mc", out));
  EXPECT_TRUE(s.stage().desktop().quit);
  // After four openings a count of 1 shows that the reaction was not wired again each time.
  EXPECT_EQ(dialog()->child("no_mc")->listenerCount(Event::Click), 1u);
}

TEST_F(ShellTest, ReturningToTheStartFrameRunsItsSetUpWithoutDoublingReactions) {
  toMenu();
  // Cleared by hand, so that only the set-up of the start frame can make it true again below.
  s.stage().desktop().fullScreen = false;
  s.click("root/UnitsArea/index/home_btn");
  EXPECT_EQ(root.currentFrame(), 1);
  EXPECT_TRUE(s.stage().desktop().fullScreen);
  EXPECT_EQ(s.get("root/exit_btn").listenerCount(Event::Click), 1u);
  s.click("root/exit_btn");
  EXPECT_EQ(dialogsShown(), 1u);
}

TEST_F(ShellTest, PlainHoverPopsWithoutStoppingAndLeavingEndsAtScaleOne) {
  // A sound is left playing first, so a hover that stopped sounds would put a stopall line ahead
  // of the pop. Being the second sound started, the pop is #2.
  s.stage().sound().play("AllUn/un1/sounds/menu_a0.mp3");
  s.takeSounds();
  s.move(s.get("root/exit_btn"));
  EXPECT_EQ(s.takeSounds(), (Lines{"0 play AllUn/effect/pop.mp3 #2"}));
  s.advance(200);
  s.moveTo({5, 700});
  // The way back takes 500 ms: at 499 the scale is still off 1, and one more millisecond must land
  // on exactly 1.
  s.advance(499);
  EXPECT_NE(s.get("root/exit_btn").scaleX(), 1);
  s.advance(1);
  EXPECT_EQ(s.get("root/exit_btn").scaleX(), 1);
  EXPECT_EQ(s.get("root/exit_btn").scaleY(), 1);
}

TEST_F(ShellTest, HighlightHoverStopsEverySoundThenPopsAndShowsFrameTwo) {
  toMenu();
  Node& btn = s.get("root/UnitsArea/index/btn2");
  s.move(btn);
  EXPECT_EQ(s.takeSounds(), (Lines{"7833.333 stopall", "7833.333 play AllUn/effect/pop.mp3 #2"}));
  EXPECT_EQ(btn.asClip()->currentFrame(), 2);
  s.advance(1000);
  EXPECT_EQ(btn.scaleX(), 1.1);
  s.moveTo({5, 700});
  EXPECT_EQ(btn.asClip()->currentFrame(), 1);
}

TEST_F(ShellTest, APressOpensTheUnitAndStartsItsTitleWhichThePageNarrationCuts) {
  toMenu();
  s.press(s.get("root/UnitsArea/index/btn2"));
  auto& area = *s.get("root/UnitsArea").asClip();
  EXPECT_EQ(area.currentFrame(), 2) << "the unit opens on the press, before the release";
  auto sounds = s.takeSounds();
  // The range below steps back four from the end, which is only valid with at least four lines.
  ASSERT_GE(sounds.size(), 4u);
  // Four lines share one time: the press silences all and starts the title, then the page silences
  // the title and starts its own narration.
  EXPECT_EQ(Lines(sounds.end() - 4, sounds.end()),
            (Lines{"7833.333 stopall", "7833.333 play AllUn/un3/sounds/unit3.mp3 #3", "7833.333 stopall",
                   "7833.333 play AllUn/un3/sounds/menu_a0.mp3 #4"}));
  EXPECT_EQ(dynamic_cast<UnitMenu&>(s.get("root/UnitsArea/index")).currentClickedUnitNum(), 3u);
}

TEST_F(ShellTest, TheMenuFadesInTheExitSignOverTwoSeconds) {
  toMenu();
  Node& sign = s.get("root/UnitsArea/exitBtn");
  s.advance(1000);
  // Halfway through, the bounds are loose and only show a fade in progress; the exact value is
  // checked at the end.
  EXPECT_GT(sign.alpha(), 0.2);
  EXPECT_LT(sign.alpha(), 1);
  s.advance(1000);
  EXPECT_EQ(sign.alpha(), 1);
}

TEST_F(ShellTest, TheHostOpensEachUnitAfreshOnPageOneAndHomeLeavesNothingBehind) {
  toMenu();
  s.press("root/UnitsArea/index/btn1");
  ASSERT_EQ(s.findClass("Unit2_A"), (Lines{"root/UnitsArea/Book_data0/Unit2_A"}));
  // Leaving page 1 matters: the last visit to this unit must find page 1 again, not page 2.
  s.click("root/UnitsArea/Book_data0/Unit2_A/next_mc");
  EXPECT_EQ(s.get("root/UnitsArea/Book_data0/Unit2_A").asClip()->currentFrame(), 2);
  // Emptied here so that front() below is the first sound of the home button.
  s.takeSounds();
  s.press("root/UnitsArea/Book_data0/home_btn");
  EXPECT_EQ(s.takeSounds().front(), "7833.333 stopall");
  EXPECT_EQ(s.get("root/UnitsArea").asClip()->currentFrame(), 1);
  s.press("root/UnitsArea/index/btn3");
  // An empty list shows that the unit opened before is gone from the tree, not merely hidden.
  EXPECT_EQ(s.findClass("Unit2_A"), Lines{});
  EXPECT_EQ(s.get("root/UnitsArea/Book_data0/Unit4_A").asClip()->currentFrame(), 1);
  s.press("root/UnitsArea/Book_data0/home_btn");
  s.press("root/UnitsArea/index/btn1");
  EXPECT_EQ(s.get("root/UnitsArea/Book_data0/Unit2_A").asClip()->currentFrame(), 1);
  EXPECT_EQ(s.stage().log().take().back(), "Unit2_A");
}

TEST_F(ShellTest, HoveringTheHostsHomeButtonSilencesThePageNarration) {
  toMenu();
  s.press("root/UnitsArea/index/btn0");
  s.takeSounds();
  s.move(s.get("root/UnitsArea/Book_data0/home_btn"));
  EXPECT_EQ(s.takeSounds(), (Lines{"7833.333 stopall", "7833.333 play AllUn/effect/pop.mp3 #5"}));
}

}  // namespace
}  // namespace ebook
