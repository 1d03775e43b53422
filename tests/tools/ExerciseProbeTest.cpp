/*
 * Probes exercises of the sample book by running their logic, and compares the children they wire
 * and the selector they make with a table. A second test takes a selector class out of a copy of
 * the book and expects the probe to report no selector but still the wired children.
 */
#include <gtest/gtest.h>

#include "app/tools/check/ExerciseProbe.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

// What the exercises look for, as the course describes them, against what running them shows.
struct Expected {
  const char* exercise;
  check::Kind kind;
  std::size_t wired;  // numbered children wired at set-up
  // The names come in text order, not number order: of 19 fields inPut0 to inPut18 the last is
  // inPut9, and ch101 stands before ch11.
  const char* first;
  const char* last;
  // Empty, with frame 0, for an exercise that makes no selector.
  const char* selector;
  int selectorFrame;
};

const Expected kExpected[] = {
    {"Symbol54copy_314", check::Kind::DragDrop, 10, "drag0", "drag9", "", 0},              // ten pairs: the items are wired
    {"Symbol54copy23_193", check::Kind::FillIn, 19, "inPut0", "inPut9", "", 0},          // 19 one-letter fields
    {"Symbol54copy9_uni1_217", check::Kind::Choice, 24, "ch101", "ch92", "Selector1a", 2},  // 12 questions of 2 choices
    {"Symbol54copy3_370", check::Kind::Choice, 22, "ch101", "ch92", "Selector2a", 3},
    {"Symbol54copy9_375", check::Kind::Select, 14, "ch1", "ch9", "", 0},                 // choices ch1 to ch14
};

class ExerciseProbe : public testing::TestWithParam<Expected> {};

TEST_P(ExerciseProbe, LearnsTheChildrenAndSelectorsFromTheRunningLogic) {
  const Expected& e = GetParam();
  const check::ExerciseNeeds needs = check::probeExercise(test::sampleBook(), test::registry(), e.exercise, e.kind);
  // The size is asserted first because front() and back() need a list that is not empty.
  ASSERT_EQ(needs.wired.size(), e.wired);
  EXPECT_EQ(needs.wired.front(), e.first);
  EXPECT_EQ(needs.wired.back(), e.last);
  EXPECT_EQ(needs.selectorClass, e.selector);
  EXPECT_EQ(needs.selectorFrame, e.selectorFrame);
}

INSTANTIATE_TEST_SUITE_P(Exercises, ExerciseProbe, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<Expected>& i) { return std::string(i.param.exercise); });

TEST(ExerciseProbeWithoutSelectors, AChoiceExerciseWhoseSelectorClassIsMissingMakesNone) {
  // A copy, since the sample book is shared by the tests of this program.
  Book book = test::sampleBook();
  ClipLibrary without;
  for (const auto& [name, cls] : book.library.all())
    if (name != "Selector4a") without.add(*cls);
  book.library = without;
  const check::ExerciseNeeds needs = check::probeExercise(book, test::registry(), "Symbol54copy9_243", check::Kind::Choice);
  EXPECT_EQ(needs.selectorClass, "");
  EXPECT_EQ(needs.wired.size(), 12u);
}

}  // namespace
}  // namespace ebook
