/*
 * Runs fill-in exercises through typing, checking and trying again, and tests the white-space
 * trimming on its own. The first suite repeats its tests for each row of kFillIns on a fresh
 * ExerciseRun, types into the fields inPut0, inPut1 and so on, and judges a check by the overlay
 * clips open afterwards. The rules suite types one variant into the first field with the others
 * right, so that this field alone decides the check. The last suite calls FillInExercise::trim
 * directly and needs no exercise.
 */
#include <gtest/gtest.h>

#include "exercises/ExerciseBook.hpp"
#include "exercises/FillInExercise.hpp"
#include "names/MediaPaths.hpp"

namespace ebook::test {
namespace {

std::string input(std::size_t i) { return "inPut" + std::to_string(i); }

class EveryFillIn : public testing::TestWithParam<FillInCase> {
 protected:
  EveryFillIn() : run(GetParam().cls, yamlOf(GetParam())) {}
  std::size_t fields() const { return GetParam().answers.size(); }
  void typeAll(bool capitals) {
    for (std::size_t i = 0; i < fields(); ++i) {
      // Works on a copy, since the capitals are written into it and the row itself must stay as it
      // is. toupper needs a value that fits an unsigned char, hence the inner cast; digits come
      // back unchanged, so a row of numbers is typed as it stands.
      std::string a = GetParam().answers[i];
      if (capitals)
        for (char& ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      run.typeInto(input(i), a);
    }
  }
  ExerciseRun run;
};

TEST_P(EveryFillIn, TheRightAnswersInAnyCaseShowTheCorrectOverlayAndLockTheFields) {
  typeAll(true);
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().good), nullptr);
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());
  EXPECT_FALSE(run.node("checkBtn").takesPointer());
  for (std::size_t i = 0; i < fields(); ++i) EXPECT_FALSE(run.field(input(i)).selectable()) << input(i);

  // A locked field takes no typing and giving it the focus does not bring the check back.
  const std::string before = run.field(input(0)).text();
  run.stage().setFocus(&run.field(input(0)));
  run.type("9");
  EXPECT_EQ(run.field(input(0)).text(), before);
  run.stage().setFocus(&run.field(input(fields() - 1)));
  EXPECT_FALSE(run.node("checkBtn").takesPointer());
  // A click on the dead button must not stack a second correct overlay, so the count stays at 1.
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().good).size(), 1u);
}

TEST_P(EveryFillIn, AFieldTakesNoMoreThanItsLimit) {
  run.typeInto(input(0), "12345");
  // With a limit of 2 the expected text is "12". substr clamps its count, so a limit of 5 or more
  // expects all five digits.
  EXPECT_EQ(run.field(input(0)).text(), std::string("12345").substr(0, std::size_t(GetParam().maxChars)));
}

TEST_P(EveryFillIn, AWrongCheckEmptiesOnlyTheWrongFieldsAndACorrectedOneIsRight) {
  typeAll(false);
  // Field 1 is spoiled while field 0 stays right, so a row needs at least two answers.
  run.field(input(1)).setText("x");
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().wrong), nullptr);
  EXPECT_EQ(run.field(input(0)).text(), GetParam().answers[0]);
  EXPECT_EQ(run.field(input(1)).text(), "");
  EXPECT_TRUE(run.node("checkBtn").takesPointer());
  run.typeInto(input(1), GetParam().answers[1]);
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(GetParam().good).size(), 1u);
}

TEST_P(EveryFillIn, TryAgainEmptiesEveryFieldAndPutsTheFocusInTheFirst) {
  typeAll(false);
  run.click("checkBtn");
  // Moves the focus to the last field first, so that finding it in the first one later shows that
  // Try Again moved it.
  run.click(input(fields() - 1));
  ASSERT_EQ(run.stage().focus(), &run.field(input(fields() - 1)));
  run.click("againBtn");
  EXPECT_EQ(run.stage().focus(), &run.field(input(0)));
  EXPECT_TRUE(run.childrenOf(GetParam().good).empty());
  for (std::size_t i = 0; i < fields(); ++i) {
    EXPECT_EQ(run.field(input(i)).text(), "") << input(i);
    EXPECT_TRUE(run.field(input(i)).selectable()) << input(i);
  }
  EXPECT_TRUE(run.node("checkBtn").takesPointer());
  // Typed without choosing a field, so the text reaches inPut0 only if the focus is really there
  // and the field is unlocked again.
  run.type(GetParam().answers[0]);
  EXPECT_EQ(run.field(input(0)).text(), GetParam().answers[0]);
}

INSTANTIATE_TEST_SUITE_P(FillIn, EveryFillIn, testing::ValuesIn(kFillIns),
                         [](const auto& info) { return info.param.cls; });

// What a pupil types into the first field, and whether the check takes it.
struct TypedCase {
  std::string name;
  // Not owned: a case copies only the pointer, so the row has to outlive the tests.
  const FillInCase* exercise;
  std::string typed;
  bool right;
};

class FillInRules : public testing::TestWithParam<TypedCase> {};

TEST_P(FillInRules, CaseAndTheWhiteSpaceAtTheEndsAreForgiven) {
  const TypedCase& c = GetParam();
  ExerciseRun run(c.exercise->cls, yamlOf(*c.exercise));
  // Starts at 1, as field 0 is kept for the typed variant.
  for (std::size_t i = 1; i < c.exercise->answers.size(); ++i) run.typeInto(input(i), c.exercise->answers[i]);
  run.typeInto(input(0), c.typed);
  // The variant must arrive whole. If the field's limit cut " 50" to " 5", the case would test
  // another input than its name says.
  ASSERT_EQ(run.field(input(0)).text(), c.typed);
  run.click("checkBtn");
  EXPECT_EQ(run.childrenOf(c.exercise->good).size(), c.right ? 1u : 0u);
  // An accepted answer keeps its spaces in the field, so " 50" still reads " 50"; a refused one is
  // emptied.
  EXPECT_EQ(run.field(input(0)).text(), c.right ? c.typed : "");
}

INSTANTIATE_TEST_SUITE_P(FillIn, FillInRules,
                         testing::Values(TypedCase{"Plain", &kThermometers, "50", true},
                                         TypedCase{"SpaceBefore", &kThermometers, " 50", true},
                                         TypedCase{"SpaceAfter", &kThermometers, "50 ", true},
                                         TypedCase{"SpaceBetween", &kThermometers, "5 0", false},
                                         TypedCase{"OtherDigits", &kThermometers, "05", false},
                                         TypedCase{"Capital", &kLetters, "A", true},
                                         TypedCase{"OnlyASpace", &kLetters, " ", false},
                                         TypedCase{"OtherLetter", &kLetters, "e", false}),
                         [](const auto& info) { return info.param.name; });

struct TrimCase {
  std::string name;
  std::string text;
  std::string trimmed;
};

class FillInTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(FillInTrim, RemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(FillInExercise::trim(GetParam().text), GetParam().trimmed);
}

// Some literals are split after an escape because a hex escape takes in each hex digit that
// follows: unsplit, \xA0 and 50 would be read as one value too large for a char.
INSTANTIATE_TEST_SUITE_P(FillIn, FillInTrim,
                         testing::Values(TrimCase{"Nothing", "50", "50"}, TrimCase{"Empty", "", ""},
                                         TrimCase{"OnlySpaces", " \t ", ""},
                                         TrimCase{"TabsAndLineBreaks", "\t\r\n50\n\v\f", "50"},
                                         TrimCase{"InsideStays", " 5 0 ", "5 0"},
                                         TrimCase{"NoBreakSpace", "\xC2\xA0" "50\xC2\xA0", "50"},
                                         TrimCase{"IdeographicSpace", "\xE3\x80\x80" "a", "a"},
                                         TrimCase{"OtherLettersStay", "\xC3\xA9", "\xC3\xA9"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ebook::test
