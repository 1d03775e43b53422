/*
 * Tests exercises in which a pupil turns choices on and off and then checks the selection. A click
 * moves a choice between frame 1, clear, and frame 2, selected, so the tests read the selection
 * from those frames. The check accepts exactly the right choices and then locks them; otherwise it
 * clears the wrong ones and keeps the others selected. The first suite runs on a fresh exercise
 * for each row of kSelects, and the second pins the resulting frames of one exercise with four
 * choices.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "exercises/ExerciseBook.hpp"
#include "names/MediaPaths.hpp"

namespace ebook::test {
namespace {

using Names = std::vector<std::string>;

std::string ch(unsigned c) { return "ch" + std::to_string(c); }

class EverySelect : public testing::TestWithParam<SelectCase> {
 protected:
  EverySelect() : run(GetParam().cls, yamlOf(GetParam())) {}
  bool isRight(const std::string& name) const {
    const Names& r = GetParam().rightAns;
    return std::find(r.begin(), r.end(), name) != r.end();
  }
  // With ch1 and ch2 right and ch3 wrong this gives ch3. The loop does not look at `choices`: a
  // row with nothing but right choices would yield the name after the last one, so each row needs
  // a wrong choice.
  std::string firstWrong() const {
    for (unsigned c = 1;; ++c)
      if (!isRight(ch(c))) return ch(c);
  }
  void selectAll(const Names& names) {
    for (const auto& n : names) run.click(n);
  }
  int look(const std::string& name) { return run.clip(name).currentFrame(); }
  ExerciseRun run;
};

TEST_P(EverySelect, TheSetUpSoundPlaysWhereTheRowHasOne) {
  // Read straight after construction, so the list holds just what the set-up played.
  EXPECT_EQ(run.played(), GetParam().setUpSound ? Names{std::string(media::kSelectSetUp)} : Names{});
}

TEST_P(EverySelect, ExactlyTheRightChoicesInAnyOrderAreRight) {
  // Clicked in reverse, so a check that compared the order of the clicks with that of the row
  // would fail here.
  Names reversed(GetParam().rightAns.rbegin(), GetParam().rightAns.rend());
  selectAll(reversed);
  // Drops whatever the clicks have logged, so the two lines expected next come from the check
  // alone.
  run.stage().log().take();
  run.click("checkBtn");
  EXPECT_EQ(run.stage().log().take(), (Names{"hiii", "yourAns_ch"}));
  ASSERT_NE(run.only(GetParam().good), nullptr);
  EXPECT_FALSE(run.node("checkBtn").takesPointer());
  for (unsigned c = 1; c <= GetParam().choices; ++c) {
    EXPECT_FALSE(run.node(ch(c)).takesPointer()) << ch(c);
    EXPECT_EQ(look(ch(c)), isRight(ch(c)) ? 2 : 1) << ch(c);
  }
  // A locked choice ignores the click: it stays on frame 2 where a live one would turn clear.
  run.click(GetParam().rightAns.front());
  EXPECT_EQ(look(GetParam().rightAns.front()), 2);
}

TEST_P(EverySelect, TheRightChoicesAndAWrongOneAreWrongAndOnlyTheWrongOneIsCleared) {
  selectAll(GetParam().rightAns);
  run.click(firstWrong());
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().wrong), nullptr);
  EXPECT_EQ(look(firstWrong()), 1);
  for (const auto& name : GetParam().rightAns) EXPECT_EQ(look(name), 2) << name;
  // The kept choices are still the selection: checking them again is right.
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().good).size(), 1u);
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
}

TEST_P(EverySelect, SomeOfTheRightChoicesAloneAreWrongAndNothingIsCleared) {
  // Leaves off the last right choice: of ch1, ch2 and ch4, the first two are checked. A row needs
  // at least two right choices, since with one nothing would be clicked and the check would not
  // act.
  Names some(GetParam().rightAns.begin(), GetParam().rightAns.end() - 1);
  selectAll(some);
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().wrong), nullptr);
  for (const auto& name : some) EXPECT_EQ(look(name), 2) << name;
}

TEST_P(EverySelect, TheCheckActsOnlyAfterAChoiceIsClickedAndClearingCounts) {
  run.click("checkBtn");
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
  // The first click selects ch1 and the second clears it. The selection is empty again, but the
  // check is live now and calls it wrong.
  run.click(ch(1));
  run.click(ch(1));
  EXPECT_EQ(look(ch(1)), 1);
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().wrong).size(), 1u);
}

TEST_P(EverySelect, TryAgainStopsEverySoundAndLeavesEveryChoiceClearAndClickable) {
  selectAll(GetParam().rightAns);
  run.click("checkBtn");
  // Empties the list of sound calls, so a stop-all found below must come from Try Again.
  run.session().sound().take();
  run.click("againBtn");
  const auto calls = run.session().sound().take();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const SoundCall& c) { return c.kind == SoundCall::Kind::StopAll; }));
  EXPECT_TRUE(run.childrenOf(GetParam().good).empty());
  for (unsigned c = 1; c <= GetParam().choices; ++c) {
    EXPECT_EQ(look(ch(c)), 1) << ch(c);
    EXPECT_TRUE(run.node(ch(c)).takesPointer()) << ch(c);
  }
  run.click(ch(1));
  EXPECT_EQ(look(ch(1)), 2);
}

INSTANTIATE_TEST_SUITE_P(Select, EverySelect, testing::ValuesIn(kSelects),
                         [](const auto& info) { return info.param.cls; });

// The insulators exercise: ch1, ch2 and ch4 are right.
struct InsulatorCase {
  std::string name;
  Names selected;
  std::vector<int> looksAfter;  // ch1..ch4 after the check
};

class Insulators : public testing::TestWithParam<InsulatorCase> {};

TEST_P(Insulators, AWrongSelectionKeepsOnlyItsRightChoices) {
  ExerciseRun run("Symbol54copy2_247", selectYaml("Symbol54copy2_247", 4, "Toggle"));
  for (const auto& n : GetParam().selected) run.click(n);
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf("Wrong4a").size(), 1u);
  std::vector<int> looks;
  for (unsigned c = 1; c <= 4; ++c) looks.push_back(run.clip(ch(c)).currentFrame());
  EXPECT_EQ(looks, GetParam().looksAfter);
}

// In FirstTwo the missing ch4 makes the check wrong, yet both selected choices are right and stay
// on frame 2. In AllFour only ch3 is wrong and goes back to frame 1.
INSTANTIATE_TEST_SUITE_P(Select, Insulators,
                         testing::Values(InsulatorCase{"FirstTwo", {"ch1", "ch2"}, {2, 2, 1, 1}},
                                         InsulatorCase{"AllFour", {"ch1", "ch2", "ch3", "ch4"}, {2, 2, 1, 2}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ebook::test
