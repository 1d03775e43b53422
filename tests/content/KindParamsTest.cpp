/*
 * Checks that the parameters a class gives its kind in YAML are validated, and that a running book
 * obeys them. The validation cases each make one text edit to a correct book, parse and check it,
 * and compare the whole error list, positions included. The later tests put kind lines into
 * classes of unchanged art, play the result with clicks and typing, and expect the outcome to
 * follow the YAML. Those tests build a new book and run for each parameter value, so nothing
 * carries over from one value to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/ExerciseBook.hpp"
#include "support/SoundNames.hpp"
#include "support/TestBook.hpp"

namespace ebook::test {
namespace {

// A small book with one class of several kinds, every parameter right; each case breaks one thing.
const std::string kGood = R"(class: Good
kind: correct-overlay
frames: 2
---
class: Bad
kind: wrong-overlay
frames: 3
---
class: Sel
frames: 3
---
class: Nav
kind: unit-navigator
params: {unit: 1, threshold: 4, excluded: [2]}
frames: 5
---
class: Fill
kind: fill-in
params: {maxChars: 2, answers: ["12", "7"], correctOverlay: Good, wrongOverlay: Bad}
---
class: Pick
kind: choice
params: {numOfQuestion: 2, rightAns: ["1", "2"], selectorClass: Sel, selectorFrame: 3, correctOverlay: Good, wrongOverlay: Bad}
---
class: Panel
kind: read-aloud-panel
params: {unitFolder: un1, voicesNum: 2, parNum: 0, pathNumbers: page-index}
)";

// Parses first and lets the registry check the classes only when parsing found nothing, so a list
// never mixes errors of the two stages. An empty list means the book passed both.
std::vector<std::string> errorsOf(const std::string& yaml) {
  ClipLibrary library;
  std::vector<std::string> errors;
  parseClips(yaml, "clips/test.yaml", library, errors);
  if (errors.empty()) registry().check(library, errors);
  return errors;
}

// Replaces the first place where `from` stands, so a text that occurs more than once needs enough
// context to select the right one. The throw matters: if kGood changes and `from` no longer occurs
// in it, the case stops there instead of checking an unbroken book.
std::string edited(const std::string& from, const std::string& to) {
  std::string yaml = kGood;
  const auto at = yaml.find(from);
  if (at == std::string::npos) throw std::runtime_error("no '" + from + "' in the book");
  return yaml.replace(at, from.size(), to);
}

// The broken cases rest on this one: an error in kGood itself would also turn up in their lists
// and hide what their own edit does.
TEST(KindParams, TheGoodBookHasNoError) { EXPECT_EQ(errorsOf(kGood), std::vector<std::string>{}); }

// One edit of kGood and the errors it must give. `name` becomes part of the test's name, so it has
// to be unique and made of letters, digits or underscores.
struct Broken {
  const char* name;
  const char* from;
  const char* to;
  const char* error;
  const char* second = nullptr;  // a second mistake of the same edit
};

const Broken kBroken[] = {
    {"UnknownKind", "kind: fill-in", "kind: fill-inn",
     "clips/test.yaml:18:1: unknown kind 'fill-inn' (choice, correct-overlay, drag-drop, exit-dialog, fill-in, intro, "
     "read-aloud-panel, root-screen, select, sub-page-navigator, timed-return, unit-host, unit-menu, unit-navigator, "
     "units-area, word-reader, workbook-panel, wrong-overlay)"},
    {"KindNameNotAWord", "kind: fill-in", "kind: Fill_In",
     "clips/test.yaml:18:7: kind 'Fill_In' is not a kind name (lower-case words joined by '-')"},
    {"MissingParameter", "answers: [\"12\", \"7\"], ", "", "clips/test.yaml:19:1: kind 'fill-in' needs the parameter 'answers'"},
    {"MissingParams", "params: {unit: 1, threshold: 4, excluded: [2]}\n", "",
     "clips/test.yaml:13:1: kind 'unit-navigator' needs the parameter 'unit'",
     "clips/test.yaml:13:1: kind 'unit-navigator' needs the parameter 'threshold'"},
    {"UnknownParameter", "maxChars: 2,", "maxChars: 2, answer: x,",
     "clips/test.yaml:19:23: unknown parameter 'answer' of kind 'fill-in' (maxChars, answers, correctOverlay, wrongOverlay)"},
    {"MistypedNumber", "maxChars: 2", "maxChars: two", "clips/test.yaml:19:20: parameter 'maxChars' must be a whole number, not 'two'"},
    {"NumberBelowLeast", "maxChars: 2", "maxChars: 0", "clips/test.yaml:19:20: parameter 'maxChars' must be at least 1"},
    {"ListWhereAValueGoes", "maxChars: 2", "maxChars: [2]", "clips/test.yaml:19:20: parameter 'maxChars' must be one value, not a list"},
    {"ValueWhereAListGoes", "answers: [\"12\", \"7\"]", "answers: 12",
     "clips/test.yaml:19:32: parameter 'answers' must be a list of texts ([a, b, ...])"},
    {"NotOneOfTheWords", "pathNumbers: page-index", "pathNumbers: page",
     "clips/test.yaml:27:65: parameter 'pathNumbers' must be one of page-parent-index, page-index, not 'page'"},
    {"ClassNotInTheBook", "wrongOverlay: Bad}\n---\nclass: Pick", "wrongOverlay: Bad9}\n---\nclass: Pick",
     "clips/test.yaml:19:81: parameter 'wrongOverlay' names class 'Bad9', which is not defined"},
    {"ClassOfAnotherKind", "correctOverlay: Good, wrongOverlay: Bad}\n---\nclass: Pick",
     "correctOverlay: Bad, wrongOverlay: Bad}\n---\nclass: Pick",
     "clips/test.yaml:19:61: parameter 'correctOverlay' names class 'Bad', which is of kind 'wrong-overlay'; it must be of "
     "kind 'correct-overlay'"},
    {"RightAnsShorterThanNumOfQuestion", "rightAns: [\"1\", \"2\"]", "rightAns: [\"1\"]",
     "clips/test.yaml:23:38: 'rightAns' has 1 answers but 'numOfQuestion' is 2"},
    {"RightAnsNotAChoice", "rightAns: [\"1\", \"2\"]", "rightAns: [\"1\", \"3\"]",
     "clips/test.yaml:23:44: answer '3' is not a choice number from 1 to 2"},
    {"ExcludedPagePastTheLast", "excluded: [2]", "excluded: [2, 6]", "clips/test.yaml:14:47: excluded page 6 is past the last page 5"},
    {"SelectorFrameOutsideItsClass", "selectorFrame: 3", "selectorFrame: 4",
     "clips/test.yaml:23:85: 'selectorFrame' 4 is past the last frame 3 of Sel"},
    {"AnswerLongerThanMaxChars", "answers: [\"12\", \"7\"]", "answers: [\"123\", \"7\"]",
     "clips/test.yaml:19:33: answer '123' is longer than 'maxChars' 2"},
    {"AnswerWithCapitals", "answers: [\"12\", \"7\"]", "answers: [\"12\", \"Y\"]",
     "clips/test.yaml:19:39: answer 'Y' has capitals, but answers are matched in lower case"},
    {"ParamsWithoutKind", "class: Sel\n", "class: Sel\nparams: {a: 1}\n",
     "clips/test.yaml:10:1: 'params' belong to a kind, and the class has no 'kind'"},
    {"ParameterGivenTwice", "unit: 1,", "unit: 1, unit: 2,", "clips/test.yaml:14:19: parameter 'unit' is given twice (first at line 14)"},
    {"NestedMapping", "unit: 1,", "unit: {a: 1},",
     "clips/test.yaml:14:16: parameter 'unit' must be a value or a list of values, not a mapping"},
};

class BrokenParams : public testing::TestWithParam<Broken> {};

// The lists are compared whole and in order, so an extra error set off by the same edit fails the
// case just as a missing one does.
TEST_P(BrokenParams, GiveOneErrorAtTheParameter) {
  std::vector<std::string> want{GetParam().error};
  if (GetParam().second) want.push_back(GetParam().second);
  EXPECT_EQ(errorsOf(edited(GetParam().from, GetParam().to)), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenParams, testing::ValuesIn(kBroken), [](const auto& info) { return std::string(info.param.name); });

// The same classes of art with other parameters in the YAML behave otherwise, with no rebuild.
std::string withParams(std::string yaml, const std::string& cls, const std::string& kindLines) {
  // The line break is part of the search, so that `Quiz` cannot match a longer class name
  // beginning the same way. The YAML must contain this class line, and `kindLines` must end with a
  // line break, because the class's next line follows it directly. `yaml` is the function's own
  // copy, so one base text can serve several variants.
  const std::string line = "class: " + cls + "\n";
  yaml.insert(yaml.find(line) + line.size(), kindLines);
  return withSampleKinds(yaml);
}

// Types the texts into inPut0, inPut1 and so on, in list order, then checks the answers. Solved
// means that exactly one child is found for Good4a, the class these books name as their
// `correctOverlay`.
bool solves(ExerciseRun& run, const std::vector<std::string>& typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) run.typeInto("inPut" + std::to_string(i), typed[i]);
  run.click("checkBtn");
  return run.childrenOf("Good4a").size() == 1;
}

// Only the first answer changes, from 50 to 51. The typing that solved the first book must then
// fail, and the third run shows that 51 is accepted, so the failure comes from the changed answer
// and not from a book that can't be solved at all.
TEST(ParamsInTheYaml, AFillInsAnswersAreTheBooks) {
  const std::string yaml = pageYaml("Thermo") + fillInYaml("Thermo", 3) + sharedYaml();
  const auto book = [&](const std::string& answers) {
    return withParams(yaml, "Thermo", "kind: fill-in\nparams: {maxChars: 3, answers: " + answers +
                                          ", correctOverlay: Good4a, wrongOverlay: Wrong4a}\n");
  };
  ExerciseRun asAuthored(bookFromYaml("Page", book("[\"50\", \"40\", \"85\"]"), registry()));
  EXPECT_TRUE(solves(asAuthored, {"50", "40", "85"}));
  ExerciseRun edited(bookFromYaml("Page", book("[\"51\", \"40\", \"85\"]"), registry()));
  EXPECT_FALSE(solves(edited, {"50", "40", "85"}));
  ExerciseRun editedAgain(bookFromYaml("Page", book("[\"51\", \"40\", \"85\"]"), registry()));
  EXPECT_TRUE(solves(editedAgain, {"51", "40", "85"}));
}

TEST(ParamsInTheYaml, AChoicesRightAnswersAreTheBooks) {
  const std::string yaml = pageYaml("Quiz") + choiceYaml("Quiz", 2, "PlainArea") + sharedYaml();
  const auto run = [&](const std::string& rightAns) {
    ExerciseRun r(bookFromYaml("Page",
                               withParams(yaml, "Quiz",
                                          "kind: choice\nparams: {numOfQuestion: 2, rightAns: " + rightAns +
                                              ", selectorClass: Selector4a, selectorFrame: 3, correctOverlay: Good4a, "
                                              "wrongOverlay: Wrong4a}\n"),
                               registry()));
    // The same two clicks are made for both lists. They give the answers 1 and 2, which solve [1,
    // 2] but miss [2, 2] on its first question.
    r.click("ch11");
    r.click("ch22");
    r.click("checkBtn");
    return r.childrenOf("Good4a").size() == 1;
  };
  EXPECT_TRUE(run("[\"1\", \"2\"]"));
  EXPECT_FALSE(run("[\"2\", \"2\"]"));
}

// Steps through a navigator of six pages and notes on which of them a `menu_a` sound plays. Page 1
// is where the book starts and is not looked at.
TEST(ParamsInTheYaml, ANavigatorsThresholdIsTheBooks) {
  const std::string yaml = R"(class: Btn
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, fill: "#ccc"}}
---
class: Pages
frames: 6
labels: {1: fr0}
layers:
  - items:
      - {name: next_mc, clip: Btn, at: [1200, 660]}
)";
  const auto narrated = [&](int threshold) {
    Book book = bookFromYaml("Pages",
                             withParams(yaml, "Pages",
                                        "kind: unit-navigator\nparams: {unit: 2, threshold: " + std::to_string(threshold) + "}\n"),
                             registry());
    ScriptedSession s(book, registry());
    s.start();
    std::vector<int> pages;
    // `page` is the page the click leads to, so five clicks cover pages 2 to 6.
    for (int page = 2; page <= 6; ++page) {
      // Taking the sounds before the click leaves only those of the new page to be read after it;
      // otherwise page 2's sound would be found again on each later page.
      s.sound().take();
      s.click("root/next_mc");
      // A page is added once for each matching sound, so the expected lists also require that no
      // page plays it twice.
      for (const std::string& path : s.sound().playedPaths())
        if (path.find("menu_a") != std::string::npos) pages.push_back(page);
    }
    return pages;
  };
  // The sound plays while the page number is below the threshold: 4 gives pages 2 and 3, and 6
  // gives 2 to 5, with page 6 itself silent.
  EXPECT_EQ(narrated(4), (std::vector<int>{2, 3}));
  EXPECT_EQ(narrated(6), (std::vector<int>{2, 3, 4, 5}));
}

}  // namespace
}  // namespace ebook::test
