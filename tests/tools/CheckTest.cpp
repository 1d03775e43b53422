/*
 * Runs the book checker over a small complete book, then over copies of it with one fault each,
 * and compares what it reports with the expected text, file and line. Each row of faults() edits a
 * fresh MiniBook; checkMini writes that to a folder, loads it with the real loader and checks it,
 * giving load errors the same shape as checker problems, so a row need not say which stage caught
 * its fault. The expected line is looked up in the clip text after the edit, so rows hold no line
 * numbers. The rows rely on the unbroken book giving no problem, which the first test checks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/tools/check/BookCheck.hpp"
#include "platform/BookLoader.hpp"
#include "tools/MiniBook.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::MiniBook;

// Under the build directory, so that the books the tests write stay out of the source tree.
fs::path scratchDir(const std::string& name) { return fs::path(EBOOK_BINARY_DIR) / "tools-test" / name; }

// The clip text travels with the result because the result's positions count lines in that text.
struct Checked {
  std::string clips;
  check::CheckResult result;
};

// `name` picks the folder the book is written to, so two books checked under one name would share
// their files.
Checked checkMini(const MiniBook& book, const std::string& name) {
  const fs::path dir = scratchDir(name);
  book.write(dir);
  LoadResult loaded = loadBook(dir.string(), test::registry());
  if (loaded.book) return {book.clipsText(), check::checkBook(*loaded.book, test::registry(), false)};
  // A book the loader refuses (a kind's parameters that do not fit its classes) has its load errors as
  // its problems, as ebook-check prints them.
  Checked refused{book.clipsText(), {}};
  for (const std::string& e : loaded.errors) {
    // An error must read "file:line:column: text". For "clips/lamp.yaml:1:1: lamp" the colons are
    // at 15, 17 and 19, so the file is the first 15 characters, line and column are the single
    // digits at 16 and 18, and the text starts at 21, past the colon and the space.
    const auto a = e.find(':'), b = e.find(':', a + 1), c = e.find(':', b + 1);
    refused.result.problems.push_back(
        {{FileName(e.substr(0, a)), std::stoi(e.substr(a + 1, b - a - 1)), std::stoi(e.substr(b + 1, c - b - 1))}, e.substr(c + 2)});
  }
  return refused;
}

// One problem to a line, and an empty string for none, so comparing with "" prints every
// unexpected problem when it fails.
std::string lines(const check::Problems& problems) {
  std::string out;
  for (const auto& p : problems) out += p.str() + "\n";
  return out;
}

// The baseline for the fault rows: a problem found here would also be counted in the rows that
// start from the same book.
TEST(MiniBookCheck, TheCompleteMiniBookHasNoProblem) {
  const Checked c = checkMini(MiniBook::complete(), "complete");
  EXPECT_EQ(lines(c.result.problems), "");
  // An empty problem list would also come from a check that looked at nothing, so the counts of
  // classes and sounds must show that the book was walked.
  EXPECT_GT(c.result.classesChecked, test::samplePanelRows().size() + test::sampleNavigatorRows().size());
  EXPECT_GT(c.result.sounds.size(), 0u);
}

// One fault, and where its one problem stands: the first line holding `needle` after `after`.
struct Fault {
  // Serves as both the scratch folder and the test's name, so it must be unique among the rows and
  // hold only letters, digits and underscores.
  const char* name;
  std::function<void(MiniBook&)> breakIt;
  // Matched as a substring, so a row may stop before a detail it does not want to fix: "has no
  // btn1 on frames 6-" leaves the last page open.
  std::string message;  // a part of the problem's text
  std::string needle;
  // Needed when the needle can occur in several classes: "name: read4" is searched for from the
  // class line of Symbol53_65 on. Empty in the rows whose needle is itself a class line.
  std::string after;
  std::string file = MiniBook::kClips;
  // Must be exact, since further problems fail the test too. A navigator cut to 12 pages, for one,
  // gives 2.
  std::size_t count = 1;  // problems in all; the one above is the first in the file
};

// The line break at the end makes the whole name match: without it, "class: Symbol53_31" would
// also be found in the line of a longer name that starts the same way.
std::string classLine(const std::string& name) { return "class: " + name + "\n"; }

std::vector<Fault> faults() {
  const MiniBook b = MiniBook::complete();
  // The lambdas below capture these names by value, because they run in the tests, long after this
  // function has returned. Indexing the third unit needs a mini book of at least three.
  const std::string unit1 = b.units.front(), unit3 = b.units[2], unit4 = b.units.back();
  return {
      {"PanelWithoutRead2", [](MiniBook& m) { m.dropItem("Symbol53_31", "name: read2,"); },
       "panel Symbol53_31 has no read2 on frame 1", classLine("Symbol53_31"), ""},
      {"PanelWithoutBox0", [](MiniBook& m) { m.dropItem("Symbol54copy38_24", "name: box0,"); },
       "panel Symbol54copy38_24 has no box0 on frame 1", classLine("Symbol54copy38_24"), ""},
      {"WorkbookPanelWithoutItsButton", [](MiniBook& m) { m.dropItem("Symbol53_Unit1_A_118", "Wb_Btn"); },
       "has no Wb_Btn", classLine("Symbol53_Unit1_A_118"), ""},
      {"ReadButtonOfOneFrame", [](MiniBook& m) { m.replaceIn("Symbol53_65", "name: read4, clip: MB_Button", "name: read4, clip: MB_Box"); },
       "read4 of panel Symbol53_65 must have 2 frames", "name: read4", classLine("Symbol53_65")},
      {"ButtonThatSpeaksNothing", [](MiniBook& m) { m.replaceIn("Symbol53_65", "name: read1, clip: MB_Button, narration: \"word\"", "name: read1, clip: MB_Button"); },
       "read1 of Symbol53_65 speaks nothing", "name: read1", classLine("Symbol53_65")},
      {"TwoTextsForOneFile", [](MiniBook& m) { m.replaceIn("Symbol53_65", "name: read0, clip: MB_Button, narration: \"word\"", "name: read0, clip: MB_Button, narration: \"other\""); },
       "plays AllUn/un1/sounds/read110.mp3 (\"other\"), the file of read0 of Symbol53_31", "name: read0", classLine("Symbol53_65")},
      {"NavigatorWithoutLabel", [unit3](MiniBook& m) { m.replaceIn(unit3, ", 11: fr2}", "}"); },
       "navigator " + unit3 + " has no label fr2", "labels:", classLine(unit3)},
      {"FirstLabelNotOnPageOne", [unit3](MiniBook& m) { m.replaceIn(unit3, "{1: fr0, ", "{2: fr0, "); },
       "has fr0 on frame 2", "labels:", classLine(unit3)},
      {"TabMissingOnSomePages", [unit1](MiniBook& m) { m.replaceIn(unit1, "{frames: all, name: btn1,", "{frames: 1-5, name: btn1,"); },
       "navigator " + unit1 + " has no btn1 on frames 6-", classLine(unit1), ""},
      {"NarratedPageWithoutText", [unit1](MiniBook& m) { auto& head = m.at(unit1).head;
         // Takes out the third head entry of the class, so the head must hold at least three. The
         // problem is expected at the `narration:` line, which stays.
         head.erase(head.begin() + 2); },
       "page 1 of navigator " + unit1 + " is narrated", "narration:", classLine(unit1)},
      {"WorkbookTargetOutsideTheWorkbookSection", [unit3](MiniBook& m) { m.replaceIn(unit3, "8: fr1", "9: fr1"); },
       "shows page 8 of " + unit3 + ", which is in section fr0", classLine("Symbol53copy_60"), ""},
      {"WorkbookTargetBeyondTheLastPage", [unit4](MiniBook& m) {
         // The labels move from 13 and 14 to 11 and 12 along with the cut, so that they still lie
         // within the 12 frames and the faults left are those of targets past the end.
         m.at(unit4).frames = 12;
         m.replaceIn(unit4, "13: fr1, 14: fr2", "11: fr1, 12: fr2");
       },
       "shows page 13 of " + unit4 + ", which has only 12 pages", classLine("Symbol53copy13_140"), "", MiniBook::kClips, 2},
      {"OverlayWithoutExitTry", [](MiniBook& m) { m.dropItem("Good2a", "exitTry"); },
       "correct overlay Good2a has no exitTry on frames 1-2", classLine("Good2a"), ""},
      {"ExitTryNotOnEveryFrame", [](MiniBook& m) { m.replaceIn("Wrong3a", "frames: all", "frames: 1"); },
       "wrong overlay Wrong3a has no exitTry on frames 2-3", classLine("Wrong3a"), ""},
      {"WrongOverlayOfOneFrame", [](MiniBook& m) { m.at("Wrong1a").frames = 1; },
       "wrong overlay Wrong1a has 1 frame; it needs at least 2", classLine("Wrong1a"), ""},
      {"CorrectOverlayOfThreeFrames", [](MiniBook& m) { m.at("Good4a").frames = 3; },
       "correct overlay Good4a has 3 frames; it needs 2", classLine("Good4a"), ""},
      {"ExerciseWithoutTryAgain", [](MiniBook& m) { m.dropItem("Symbol54copy_314", "againBtn"); },
       "drag-and-drop exercise Symbol54copy_314 has no againBtn on frame 1", classLine("Symbol54copy_314"), ""},
      {"ChoiceWithoutCh31", [](MiniBook& m) { m.dropItem("Symbol54copy9_uni1_217", "name: ch31,"); },
       "choice exercise Symbol54copy9_uni1_217 has no ch31 on frame 1", classLine("Symbol54copy9_uni1_217"), ""},
      {"SelectWithoutItsLastChoice", [](MiniBook& m) { m.dropItem("Symbol54copy7_202", "name: ch9,"); },
       "select exercise Symbol54copy7_202 has no ch9 on frame 1", classLine("Symbol54copy7_202"), ""},
      {"DragItemWithoutItsTarget", [](MiniBook& m) { m.dropItem("Symbol54copy2_237", "name: drop2,"); },
       "drag-and-drop exercise Symbol54copy2_237 has no drop2 on frame 1", classLine("Symbol54copy2_237"), ""},
      {"FieldThatIsNoInput", [](MiniBook& m) { m.replaceIn("Symbol54copy21_229", "name: inPut1, input:", "name: inPut1, text:"); },
       "inPut1 of fill-in exercise Symbol54copy21_229 must be an input field", "name: inPut1", classLine("Symbol54copy21_229")},
      {"SelectorWithoutItsSelectionFrame", [](MiniBook& m) { m.at("Selector1a").frames = 1; },
       "'selectorFrame' 2 is past the last frame 1 of Selector1a", "selectorFrame", classLine("Symbol54copy9_uni1_217")},
      {"SelectorClassMissing", [](MiniBook& m) { m.remove("Selector1a"); },
       "parameter 'selectorClass' names class 'Selector1a', which is not defined", "selectorClass",
       classLine("Symbol54copy9_uni1_217")},
      {"ExerciseOnNoPage", [unit1](MiniBook& m) { m.dropItem(unit1, "clip: Symbol54copy7_202}"); },
       "Symbol54copy7_202 stands on no page", classLine("Symbol54copy7_202"), ""},
      {"PanelOnTheNavigatorItself", [unit1](MiniBook& m) {
         // The panel is moved, not copied: it leaves its page first, so its place on the navigator
         // is the only thing wrong.
         m.dropItem("MB_Page_un1", "clip: Symbol53copy9_150}");
         m.at(unit1).items.push_back("{frames: 3, clip: Symbol53copy9_150}");
       },
       "panel Symbol53copy9_150 stands directly on page 3 of " + unit1, "clip: Symbol53copy9_150", classLine(unit1)},
      {"PanelInAnotherUnit", [unit1](MiniBook& m) {
         m.dropItem("MB_Page_un2", "clip: Symbol53copy_30}");
         m.at("MB_Page_un1").items.push_back("{clip: Symbol53copy_30}");
       },
       "panel Symbol53copy_30 plays files of un2 but stands on page 1 of " + unit1, "clip: Symbol53copy_30", classLine("MB_Page_un1")},
      {"PanelOnNoPage", [](MiniBook& m) { m.dropItem("MB_Page_un3", "clip: Symbol53copy9_108}"); },
       "Symbol53copy9_108 stands on no page", classLine("Symbol53copy9_108"), ""},
      {"SubPageNavigatorWithoutBack", [b](MiniBook& m) { m.dropItem(b.subPages, "back_mc"); },
       "sub-page navigator " + b.subPages + " has no back_mc on frames 1-3", classLine(b.subPages), ""},
      {"IntroThatDoesNotPlay", [](MiniBook& m) { m.at("IntroClip").head.clear(); },
       "intro IntroClip must play on its own", classLine("IntroClip"), ""},
      {"IntroTooShort", [](MiniBook& m) {
         // A play_btn is kept on the new last frame, so that shortening the intro to 100 frames
         // breaks only `playFrame`, which is 188.
         m.at("IntroClip").frames = 100;
         m.at("IntroClip").items = {"{frames: 100, name: play_btn, clip: MB_Button}"};
       },
       "'playFrame' 188 is past the intro's last frame 100", "playFrame", classLine("IntroClip")},
      {"PlayButtonTooEarly", [](MiniBook& m) { m.at("IntroClip").items = {"{frames: 1-100, name: play_btn, clip: MB_Button}"}; },
       "intro IntroClip has no play_btn on frame", classLine("IntroClip"), ""},
      {"UnitButtonWithoutTitle", [](MiniBook& m) { m.dropItem("MB_UnitButton", "txt1"); },
       "unit button MB_UnitButton has no txt1 on frame 1", classLine("MB_UnitButton"), ""},
      {"MenuOnlyOnTheFirstFrame", [](MiniBook& m) { m.replaceIn("UnitsArea", "{frames: 1-2, name: index", "{frames: 1, name: index"); },
       "units area UnitsArea has no index on frame 2", classLine("UnitsArea"), ""},
      {"MenuOfAnotherClass", [](MiniBook& m) { m.replaceIn("UnitsArea", "name: index, clip: UnitMenu", "name: index, clip: MB_Box"); },
       "index of units area UnitsArea must be a UnitMenu, not a MB_Box", "name: index", classLine("UnitsArea")},
      {"ExitDialogWithoutNo", [](MiniBook& m) { m.dropItem("Exit_mov", "no_mc"); },
       "exit dialog Exit_mov has no no_mc on frame 1", classLine("Exit_mov"), ""},
      {"RootWithoutUnitsArea", [](MiniBook& m) { m.dropItem("RootScreen", "clip: UnitsArea"); },
       "root screen RootScreen has no UnitsArea on frame 2", classLine("RootScreen"), ""},
  };
}

class BrokenMiniBook : public testing::TestWithParam<Fault> {};

TEST_P(BrokenMiniBook, ReportsTheOneProblemAtItsLine) {
  const Fault& f = GetParam();
  MiniBook book = MiniBook::complete();
  f.breakIt(book);
  const Checked c = checkMini(book, f.name);
  // Stops here on a wrong count and prints the whole list; front() below needs at least one
  // problem.
  ASSERT_EQ(c.result.problems.size(), f.count) << lines(c.result.problems);
  const check::Problem& p = c.result.problems.front();
  EXPECT_NE(p.what.find(f.message), std::string::npos) << p.str();
  EXPECT_EQ(p.pos.file, f.file);
  const std::string text = f.file == MiniBook::kClips ? c.clips : "stage: {width: 1280, height: 720}\nfps: 24\nroot: RootScreen\n";
  // Searched in the text of the edited book, so lines that the edit added or removed are already
  // counted.
  const int line = test::lineOf(text, f.needle, f.after);
  // Lines count from 1, so anything lower means the row's needle or `after` does not occur in the
  // text: the row is wrong, not the checker.
  ASSERT_GT(line, 0) << f.needle;
  EXPECT_EQ(p.pos.line, line) << p.str();
}

// faults() is evaluated when the tests are registered, before any of them runs, and each test gets
// its own row.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenMiniBook, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ebook
