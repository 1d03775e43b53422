/*
 * Takes exercises out of the sample book, stands each alone on a bare root and solves it as a
 * pupil would, which tests the names, frames and text limits in the book's own classes. standAlone
 * builds that book and SampleExercise runs it and holds the shared checks. The four suites follow
 * one path: find the numbered children and make sure that none follows the last, fail a check,
 * close the wrong overlay, enter the right answers and close the correct overlay.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "exercises/ExerciseBook.hpp"
#include "names/MediaPaths.hpp"

namespace ebook::test {
namespace {

using Paths = std::vector<std::string>;

// The placement of `cls` on the page that holds it, if any page does.
const Placement* placementOf(const ClipLibrary& library, const std::string& cls) {
  // The first match in the library's order wins, so a class placed twice yields the earlier
  // placement. The pointer leads into the layers of the holding class and is good only while that
  // class stays unchanged.
  for (const auto& [name, c] : library.all())
    for (const Layer& layer : c->layers)
      for (const Placement& p : layer.items)
        if (auto* ref = std::get_if<ClipRef>(&p.content); ref && ref->className == cls) return &p;
  return nullptr;
}

// The sample book with a bare root that holds the exercise as `ex`, where and as its page places it.
Book standAlone(const std::string& cls) {
  Book book = sampleBook();
  const Placement* onPage = placementOf(book.library, cls);
  // EXPECT rather than ASSERT, because a fatal assertion can return only from a void function.
  // After a failure the code goes on with a default placement instead of reading through null.
  EXPECT_NE(onPage, nullptr) << cls << " stands on no page";
  Placement p = onPage ? *onPage : Placement{};
  p.content = ClipRef{cls};
  p.name = "ex";
  // Frame range and keys belong to the timeline of the page. On the new root the item stands in
  // frame 1 alone and keeps the placement it had without its keys.
  p.first = p.last = 1;
  p.keys.clear();
  ClipClass root;
  root.name = "ExerciseStand";
  root.layers.push_back(Layer{"", {p}});
  book.library.add(root);
  book.info.rootClass = root.name;
  return book;
}

class SampleExercise {
 public:
  explicit SampleExercise(const std::string& cls) : run(standAlone(cls)) {}

  // Asks without failing, so a test can also demand that a child is missing.
  bool has(const std::string& child) { return run.session().find("root/ex/" + child) != nullptr; }
  // `minFrames` is a lower bound, so art with more frames passes. An empty `cls` leaves the class
  // unchecked.
  void expectClip(const std::string& child, int minFrames, const std::string& cls = {}) {
    ASSERT_TRUE(has(child)) << child;
    Clip* c = run.node(child).asClip();
    ASSERT_NE(c, nullptr) << child << " is not a clip";
    EXPECT_GE(c->totalFrames(), minFrames) << child;
    if (!cls.empty()) {
      EXPECT_EQ(c->className(), cls) << child;
    }
  }
  void expectButtons() {
    EXPECT_TRUE(has("checkBtn"));
    EXPECT_TRUE(has("againBtn"));
  }
  // The one overlay of `cls` is open, has a close button the pointer reaches, and closes.
  void expectOverlayThenClose(const std::string& cls) {
    Clip* overlay = run.only(cls);
    ASSERT_NE(overlay, nullptr);
    Node* exitTry = overlay->child("exitTry");
    ASSERT_NE(exitTry, nullptr) << cls << " has no exitTry";
    run.session().click(*exitTry);
    EXPECT_TRUE(run.childrenOf(cls).empty()) << cls << " did not close";
  }
  void expectSolved(const std::string& good) {
    ASSERT_EQ(run.childrenOf(good).size(), 1u) << "not solved";
    // Drops the sounds played so far. The correct overlay plays its sound one frame after it
    // opens, so the next frame must bring that sound and no other.
    run.played();
    run.advanceFrames(1);
    EXPECT_EQ(run.played(), Paths{std::string(media::kTrue)});
    expectOverlayThenClose(good);
  }

  ExerciseRun run;
};

std::string numbered(const std::string& prefix, unsigned n) { return prefix + std::to_string(n); }

class SampleDragDrop : public testing::TestWithParam<DragDropCase> {};

TEST_P(SampleDragDrop, HoldsItsPairsAndCanBeSolved) {
  const DragDropCase& c = GetParam();
  SampleExercise ex(c.cls);
  for (unsigned i = 0; i < c.pairs; ++i) {
    ex.expectClip(numbered("drag", i), 2);
    EXPECT_TRUE(ex.has(numbered("drop", i))) << numbered("drop", i);
  }
  // Names count from 0: with 3 pairs, drag0 to drag2 exist and drag3 must not. A surplus item
  // would go unnoticed by the loop that solves the exercise.
  EXPECT_FALSE(ex.has(numbered("drag", c.pairs)));
  EXPECT_FALSE(ex.has(numbered("drop", c.pairs)));
  ex.expectButtons();
  // A failed ASSERT inside expectClip returns only from expectClip. Without this exit the test
  // would go on to drag clips that are not there.
  if (testing::Test::HasFatalFailure()) return;

  ex.run.click("checkBtn");
  ex.expectOverlayThenClose(c.wrong);
  for (unsigned i = 0; i < c.pairs; ++i) {
    ex.run.dragOnto(numbered("drag", i), numbered("drop", i));
    // A placed item shows frame 2, which is why at least two frames are demanded above. Asking
    // after each drag names the pair that failed, where the final check would only say that the
    // exercise is not solved.
    EXPECT_EQ(ex.run.clip(numbered("drag", i)).currentFrame(), 2) << numbered("drag", i) << " was not placed";
  }
  ex.run.click("checkBtn");
  ex.expectSolved(c.good);
}

INSTANTIATE_TEST_SUITE_P(SampleBook, SampleDragDrop, testing::ValuesIn(kDragDrops),
                         [](const auto& info) { return info.param.cls; });

class SampleFillIn : public testing::TestWithParam<FillInCase> {};

TEST_P(SampleFillIn, HoldsItsFieldsAndCanBeSolved) {
  const FillInCase& c = GetParam();
  SampleExercise ex(c.cls);
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    const std::string name = numbered("inPut", unsigned(i));
    ASSERT_TRUE(ex.has(name)) << name;
    TextField* field = ex.run.node(name).asText();
    ASSERT_NE(field, nullptr) << name << " is not a text field";
    EXPECT_TRUE(field->isInput()) << name;
  }
  EXPECT_FALSE(ex.has(numbered("inPut", unsigned(c.answers.size()))));
  ex.expectButtons();

  ex.run.click("checkBtn");
  ex.expectOverlayThenClose(c.wrong);
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    ex.run.typeInto(numbered("inPut", unsigned(i)), c.answers[i]);
    // Reads the text back at once, so that an answer longer than its field's limit is reported
    // here and not as an unsolved exercise.
    EXPECT_EQ(ex.run.field(numbered("inPut", unsigned(i))).text(), c.answers[i]) << "typing into inPut" << i;
  }
  ex.run.click("checkBtn");
  ex.expectSolved(c.good);
}

INSTANTIATE_TEST_SUITE_P(SampleBook, SampleFillIn, testing::ValuesIn(kFillIns),
                         [](const auto& info) { return info.param.cls; });

class SampleChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(SampleChoice, HoldsItsChoiceAreasAndCanBeSolved) {
  const ChoiceCase& c = GetParam();
  SampleExercise ex(c.cls);
  // The question comes first and the choice second, both counted from 1: question 2, choice 1 is
  // ch21.
  auto area = [](unsigned q, unsigned choice) { return "ch" + std::to_string(q) + std::to_string(choice); };
  for (unsigned q = 1; q <= c.questions(); ++q)
    for (unsigned choice = 1; choice <= 2; ++choice) ex.expectClip(area(q, choice), 1, c.areaClass);
  EXPECT_FALSE(ex.has(area(c.questions() + 1, 1)));
  ex.expectButtons();
  ex.expectClip(numbered("selector", 1), c.selectorFrame, c.selectorClass);
  if (testing::Test::HasFatalFailure()) return;

  // Turns the right answer to question 1 round: "1" gives 2, and "2" gives 1. The other questions
  // stay open for this check.
  const unsigned wrongFirst = c.rightAns[0] == "1" ? 2 : 1;
  ex.run.click(area(1, wrongFirst));
  ex.run.click("checkBtn");
  ex.expectOverlayThenClose(c.wrong);
  for (unsigned q = 1; q <= c.questions(); ++q) {
    // The answer is a digit held as text, so "2" gives '2' - '0' = 2. This reads one character,
    // which fits choices numbered 1 and 2.
    ex.run.click(area(q, unsigned(c.rightAns[q - 1][0] - '0')));
    EXPECT_TRUE(ex.run.node(numbered("selector", q)).visible()) << "question " << q << " was not chosen";
  }
  ex.run.click("checkBtn");
  ex.expectSolved(c.good);
}

INSTANTIATE_TEST_SUITE_P(SampleBook, SampleChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return info.param.cls; });

class SampleSelect : public testing::TestWithParam<SelectCase> {};

TEST_P(SampleSelect, HoldsItsChoicesAndCanBeSolved) {
  const SelectCase& c = GetParam();
  SampleExercise ex(c.cls);
  for (unsigned n = 1; n <= c.choices; ++n) ex.expectClip(numbered("ch", n), 2, c.choiceClass);
  EXPECT_FALSE(ex.has(numbered("ch", c.choices + 1)));
  ex.expectButtons();
  if (testing::Test::HasFatalFailure()) return;

  // ch1 alone must not be the whole answer of a row, or this check would already be right and no
  // wrong overlay would open.
  ex.run.click("ch1");
  ex.run.click("checkBtn");
  ex.expectOverlayThenClose(c.wrong);
  for (unsigned n = 1; n <= c.choices; ++n) {
    const std::string name = numbered("ch", n);
    const bool right = std::find(c.rightAns.begin(), c.rightAns.end(), name) != c.rightAns.end();
    // Clicks only where the look differs from the wanted one. A right ch1 is kept by the failed
    // check, and a further click would clear it; a wrong ch1 has been cleared and must be left
    // alone.
    if (right != (ex.run.clip(name).currentFrame() != 1)) ex.run.click(name);
    EXPECT_EQ(ex.run.clip(name).currentFrame() != 1, right) << name << " did not toggle";
  }
  ex.run.click("checkBtn");
  ex.expectSolved(c.good);
}

INSTANTIATE_TEST_SUITE_P(SampleBook, SampleSelect, testing::ValuesIn(kSelects),
                         [](const auto& info) { return info.param.cls; });

}  // namespace
}  // namespace ebook::test
