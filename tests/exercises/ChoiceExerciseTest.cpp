/*
 * Drives each two-way choice exercise in kChoices through pointer clicks and checks how its
 * selectors, check button and try-again button behave. The fixture builds a new run from the
 * case's generated YAML, so no state passes between tests. Within a test the order of clicks
 * matters, because answers, locks and the count of failed checks carry over until againBtn is
 * clicked.
 */
#include <gtest/gtest.h>

#include "exercises/ExerciseBook.hpp"

namespace ebook::test {
namespace {

std::string area(unsigned q, unsigned c) { return "ch" + std::to_string(q) + std::to_string(c); }
std::string selector(unsigned q) { return "selector" + std::to_string(q); }
unsigned other(unsigned c) { return 3 - c; }

class EveryChoice : public testing::TestWithParam<ChoiceCase> {
 protected:
  EveryChoice() : run(GetParam().cls, yamlOf(GetParam())) {}
  // Questions count from 1 but rightAns from 0; only the first character is read, so "2" becomes
  // 2.
  unsigned right(unsigned q) const { return unsigned(GetParam().rightAns[q - 1][0] - '0'); }
  void answer(unsigned q, unsigned c) { run.click(area(q, c)); }
  void answerAllRight() {
    for (unsigned q = 1; q <= GetParam().questions(); ++q) answer(q, right(q));
  }
  void expectAround(unsigned q, unsigned c) {
    Node& s = run.node(selector(q));
    Node& a = run.node(area(q, c));
    EXPECT_TRUE(s.visible()) << selector(q);
    EXPECT_EQ(s.x(), a.x()) << selector(q);
    EXPECT_EQ(s.y(), a.y()) << selector(q);
    // Areas are scaled by 1.1 and 0.9, so a 100 x 40 selector has to become 110 x 36 to match.
    EXPECT_DOUBLE_EQ(s.width(), a.width()) << selector(q);
    EXPECT_DOUBLE_EQ(s.height(), a.height()) << selector(q);
  }
  void expectHidden(unsigned q) {
    Node& s = run.node(selector(q));
    EXPECT_FALSE(s.visible()) << selector(q);
    EXPECT_EQ(s.x(), 0) << selector(q);
    EXPECT_EQ(s.y(), 0) << selector(q);
  }
  void expectFreshSelectors() {
    for (unsigned q = 1; q <= GetParam().questions(); ++q) {
      EXPECT_EQ(named(selector(q)), 1u) << selector(q);
      expectHidden(q);
      EXPECT_EQ(run.clip(selector(q)).className(), GetParam().selectorClass);
      EXPECT_EQ(run.clip(selector(q)).currentFrame(), GetParam().selectorFrame);
    }
    // One past the last: a six-question case must have no selector7.
    EXPECT_EQ(named(selector(GetParam().questions() + 1)), 0u);
  }
  // Counts by name because in some cases the areas have the selectors' class; a selector left
  // behind by try again would make the count 2.
  std::size_t named(const std::string& name) {
    std::size_t n = 0;
    for (auto& c : run.exercise().children()) n += c->name() == name;
    return n;
  }
  ExerciseRun run;
};

TEST_P(EveryChoice, SetUpAndTryAgainMakeOneHiddenSelectorPerQuestionAtItsFrame) {
  expectFreshSelectors();
  answerAllRight();
  run.click("againBtn");
  expectFreshSelectors();
}

// "ch62" is question 6, choice 2; "ch112" is question 11, choice 2.
TEST_P(EveryChoice, EachAreaNameIsReadAsItsQuestionAndItsChoice) {
  for (unsigned q = 1; q <= GetParam().questions(); ++q) {
    answer(q, 2);
    expectAround(q, 2);
    answer(q, 1);
    expectAround(q, 1);
    if (q < GetParam().questions()) expectHidden(q + 1);
  }
  // One entry per click: six questions with two clicks each give 12.
  EXPECT_EQ(run.stage().log().take(), std::vector<std::string>(2 * GetParam().questions(), "hiiii"));
}

TEST_P(EveryChoice, TheCheckButtonIsInertUntilTheFirstChoice) {
  run.click("checkBtn");
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
  EXPECT_FALSE(run.node("checkBtn").handCursor());
  answer(1, 1);
  EXPECT_TRUE(run.node("checkBtn").handCursor());
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().wrong).size(), 1u);
}

TEST_P(EveryChoice, RightAnswersShowTheCorrectOverlayAndLockTheChoicesUntilTryAgain) {
  answerAllRight();
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().good), nullptr);
  EXPECT_FALSE(run.node("checkBtn").takesPointer());
  for (unsigned q = 1; q <= GetParam().questions(); ++q) expectAround(q, right(q));
  answer(1, other(right(1)));
  expectAround(1, right(1));
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().good).size(), 1u);

  run.click("againBtn");
  EXPECT_TRUE(run.childrenOf(GetParam().good).empty());
  for (unsigned q = 1; q <= GetParam().questions(); ++q) expectHidden(q);
  // After a correct check, try again leaves the check button off until a new choice is made.
  EXPECT_FALSE(run.node("checkBtn").takesPointer());
  answer(2, 1);
  expectAround(2, 1);
  EXPECT_TRUE(run.node("checkBtn").takesPointer());
}

// Question 1 answered wrong, question 2 unanswered, the rest right; only question 1 is mended later.
TEST_P(EveryChoice, AFailedCheckHidesTheWrongSelectorsAndKeepsTheAnswers) {
  for (unsigned q = 1; q <= GetParam().questions(); ++q)
    if (q != 2) answer(q, q == 1 ? other(right(1)) : right(q));
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().wrong), nullptr);
  expectHidden(1);
  expectHidden(2);
  for (unsigned q = 3; q <= GetParam().questions(); ++q) expectAround(q, right(q));

  run.closeOverlay(GetParam().wrong);
  answer(2, right(2));
  // Question 1 keeps its wrong answer though its selector is hidden, so this check fails as well
  // and shows frame 3.
  run.click("checkBtn");
  Clip* wrong = run.only(GetParam().wrong);
  ASSERT_NE(wrong, nullptr);
  EXPECT_EQ(wrong->currentFrame(), 3);
  // The overlay can stay open: it ends at x -132 and the areas start at 0.
  answer(1, right(1));
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().good).size(), 1u);
}

TEST_P(EveryChoice, AfterTryAgainThatFollowsAFailedCheckTheCheckStaysLive) {
  answer(1, right(1));
  run.click("checkBtn");
  run.click("againBtn");
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
  // No choice has been made since try again, yet this check must open an overlay; frame 2 rather
  // than 3 shows that the count of failed checks began again.
  run.click("checkBtn");
  Clip* wrong = run.only(GetParam().wrong);
  ASSERT_NE(wrong, nullptr);
  EXPECT_EQ(wrong->currentFrame(), 2);
  expectHidden(1);
}

// gtest needs unique test names, so two cases can't share a cls.
INSTANTIATE_TEST_SUITE_P(Choice, EveryChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return info.param.cls; });

}  // namespace
}  // namespace ebook::test
