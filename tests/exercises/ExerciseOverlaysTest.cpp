#include <gtest/gtest.h>

#include <functional>

#include "exercises/ExerciseBook.hpp"
#include "names/MediaPaths.hpp"

namespace ebook::test {
namespace {

using Paths = std::vector<std::string>;
const std::string kTrue(media::kTrue), kFalse(media::kFalse);

// An exercise that shows the wrong overlay at the try count, and one way to fail its check.
struct TryCountCase {
  std::string cls;
  std::string yaml;
  std::string wrong;
  std::function<void(ExerciseRun&)> failCheck;
};

void PrintTo(const TryCountCase& c, std::ostream* os) { *os << c.cls; }

void clickCheck(ExerciseRun& run) { run.click("checkBtn"); }
// The check of a choice exercise acts once a choice has been clicked; the rest stay unanswered.
void chooseOneThenCheck(ExerciseRun& run) {
  run.click("ch11");
  run.click("checkBtn");
}
// Selecting and clearing a choice makes the check live with nothing selected.
void selectNothingThenCheck(ExerciseRun& run) {
  run.click("ch1");
  run.click("ch1");
  run.click("checkBtn");
}

std::vector<TryCountCase> tryCountCases() {
  std::vector<TryCountCase> out;
  for (const auto& c : kFillIns) out.push_back({c.cls, yamlOf(c), c.wrong, clickCheck});
  for (const auto& c : kChoices) out.push_back({c.cls, yamlOf(c), c.wrong, chooseOneThenCheck});
  for (const auto& c : kSelects) out.push_back({c.cls, yamlOf(c), c.wrong, selectNothingThenCheck});
  return out;
}

class TryCount : public testing::TestWithParam<TryCountCase> {
 protected:
  TryCount() : run(GetParam().cls, GetParam().yaml) { run.played(); }

  // Fails a check and returns the frame of the one wrong overlay then open.
  int failCheck() {
    GetParam().failCheck(run);
    Clip* wrong = run.only(GetParam().wrong);
    if (!wrong) return 0;
    EXPECT_EQ(wrong->x(), -532);
    EXPECT_EQ(wrong->y(), -260);
    EXPECT_TRUE(wrong->child("exitTry")->handCursor());
    return wrong->currentFrame();
  }
  ExerciseRun run;
};

// The overlay is closed after the first failed check and left open after the others, which a further
// check replaces.
TEST_P(TryCount, FailedChecksShowFrames2To4ThenTheLastAndStartOverAfterTryAgain) {
  EXPECT_EQ(failCheck(), 2);
  EXPECT_EQ(run.played(), Paths{kFalse});
  run.closeOverlay(GetParam().wrong);
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
  EXPECT_EQ(failCheck(), 3);
  EXPECT_EQ(failCheck(), 4);
  EXPECT_EQ(failCheck(), kWrongOverlayFrames);
  EXPECT_EQ(run.played(), Paths{});

  run.click("againBtn");
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
  EXPECT_EQ(failCheck(), 2);
  EXPECT_EQ(run.played(), Paths{kFalse});
}

TEST_P(TryCount, TryAgainWithNoOverlayOpenStartsTheCountOver) {
  failCheck();
  failCheck();
  run.closeOverlay(GetParam().wrong);
  run.click("againBtn");
  EXPECT_EQ(failCheck(), 2);
}

INSTANTIATE_TEST_SUITE_P(Exercises, TryCount, testing::ValuesIn(tryCountCases()),
                         [](const auto& info) { return info.param.cls; });

class Overlays : public testing::Test {
 protected:
  Overlays() : run(kThermometers.cls, yamlOf(kThermometers)) {}
  void typeRightAnswers() {
    run.typeInto("inPut0", "50");
    run.typeInto("inPut1", "40");
    run.typeInto("inPut2", "85");
  }
  ExerciseRun run;
};

TEST_F(Overlays, TheCorrectOverlayShowsFrame1ForOneFrameThenRestsOnFrame2WithItsSound) {
  typeRightAnswers();
  run.played();
  run.click("checkBtn");
  Clip* good = run.only("Good4a");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->x(), -532);
  EXPECT_EQ(good->y(), -260);
  EXPECT_EQ(good->currentFrame(), 1);
  EXPECT_EQ(run.played(), Paths{});
  run.advanceFrames(1);
  EXPECT_EQ(good->currentFrame(), 2);
  EXPECT_EQ(run.played(), Paths{kTrue});
  run.advanceFrames(30);
  EXPECT_EQ(good->currentFrame(), 2);
  EXPECT_EQ(run.played(), Paths{});
}

TEST_F(Overlays, ClosingAnOverlayLeavesItsSoundPlaying) {
  run.played();
  run.click("checkBtn");
  const auto calls = run.session().sound().take();
  ASSERT_EQ(calls.size(), 1u);
  run.closeOverlay("Wrong4a");
  EXPECT_TRUE(run.childrenOf("Wrong4a").empty());
  EXPECT_TRUE(run.session().sound().take().empty());
  EXPECT_TRUE(run.session().sound().sounding(calls.front().channel));
}

TEST_F(Overlays, ARightCheckWhileTheWrongOverlayIsOpenLeavesOnlyTheCorrectOne) {
  run.click("checkBtn");
  ASSERT_EQ(run.childrenOf("Wrong4a").size(), 1u);
  typeRightAnswers();
  run.click("checkBtn");
  EXPECT_TRUE(run.childrenOf("Wrong4a").empty());
  EXPECT_EQ(run.childrenOf("Good4a").size(), 1u);
}

TEST_F(Overlays, TryAgainRemovesBothKindsAtOnce) {
  run.click("checkBtn");
  typeRightAnswers();
  run.click("checkBtn");
  run.click("againBtn");
  EXPECT_TRUE(run.childrenOf("Wrong4a").empty());
  EXPECT_TRUE(run.childrenOf("Good4a").empty());
}

// The page goes while a wrong overlay is open and an item is in the pupil's hand.
TEST(ExerciseLifetime, AnExerciseCanGoAwayWithAnOverlayOpenAndAnItemInHand) {
  ExerciseRun run("Symbol54copy2_237", dragDropYaml("Symbol54copy2_237", 3));
  run.click("checkBtn");
  ASSERT_EQ(run.childrenOf("Wrong4a").size(), 1u);
  run.session().press(run.node("drag0"));
  const std::size_t before = run.stage().nodeCount();
  run.stage().root()->removeChild(&run.exercise());
  EXPECT_LT(run.stage().nodeCount(), before);
  run.session().moveTo({10, 10});
  run.session().release();
  EXPECT_EQ(run.stage().dragged(), nullptr);
  EXPECT_EQ(run.stage().top().listenerCount(Event::Release), 0u);
}

}  // namespace
}  // namespace ebook::test
