/*
 * Runs the command line tools as separate processes and holds them to their contract: exit code,
 * what goes to standard output and what goes to standard error. The tests of the book checker
 * write a mini book, usually fill in its sounds, damage one thing and compare the printed lines
 * with positions worked out from the clips text. The sounds are filled in by asking the checker
 * itself for its list, so that step needs a book already written. The later tests put the same
 * help, version and wrong-argument calls to each tool in one table.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tools/MiniBook.hpp"
#include "tools/RunTool.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::MiniBook;
using test::runTool;
using test::splitLines;

// Only puts the path together; the folder is neither made nor emptied here.
fs::path scratch(const std::string& name) { return fs::path(EBOOK_BINARY_DIR) / "tools-test" / name; }

// By default missing sounds count as problems; with sounds set, the tool prints its list of paths
// on standard output instead.
test::ToolRun check(const fs::path& dir, bool sounds = false) {
  std::vector<std::string> argv{EBOOK_CHECK_TOOL, dir.string()};
  if (sounds) argv.push_back("--sounds");
  return runTool(argv, dir / "run");
}

const fs::path kTone = fs::path(EBOOK_SOURCE_DIR) / "tests/desktop/data/tone440_mono22k.mp3";

// Puts a short MP3 at every sound path the book can play that has no file yet.
void giveEverySound(const fs::path& dir) {
  // Each line is path, tab, state, tab, text. The path is relative to the book's folder, so it can
  // be joined to dir as it stands.
  for (const auto& line : splitLines(check(dir, true).out)) {
    const auto tab = line.find('\t');
    // Both states, present and missing, are seven letters long, so seven characters hold the whole
    // state. Files already there are left alone.
    if (line.substr(tab + 1, 7) != "missing") continue;
    const fs::path file = dir / line.substr(0, tab);
    fs::create_directories(file.parent_path());
    fs::copy_file(kTone, file, fs::copy_options::overwrite_existing);
  }
}

TEST(EbookCheckCli, ACompleteBookExitsZeroWithTheSummary) {
  const fs::path dir = scratch("cli-complete");
  MiniBook::complete().write(dir);
  giveEverySound(dir);
  const auto run = check(dir);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::size_t classes = 0, sounds = 0;
  // Reading the two counts is not enough, because sscanf ignores whatever follows them. The next
  // check builds the whole output again from the counts, so an extra line or word would fail.
  ASSERT_EQ(std::sscanf(run.out.c_str(), "book is complete: %zu classes checked, %zu sounds", &classes, &sounds), 2) << run.out;
  EXPECT_EQ(run.out, "book is complete: " + std::to_string(classes) + " classes checked, " + std::to_string(sounds) + " sounds\n");
  EXPECT_GT(classes, 0u);
  EXPECT_GT(sounds, 0u);
}

TEST(EbookCheckCli, ProblemsExitOneWithOneLineEachAndTheirCount) {
  const fs::path dir = scratch("cli-broken");
  MiniBook book = MiniBook::complete();
  // The comma ends the name, so an item called read20 would not match.
  book.dropItem("Symbol53_31", "name: read2,");
  book.dropItem("Exit_mov", "yes_mc");
  book.write(dir);
  // Without this every missing sound would add a line of its own and the count of three lines
  // below could not hold.
  giveEverySound(dir);
  const auto run = check(dir);
  EXPECT_EQ(run.exitCode, 1);
  const auto lines = splitLines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  const std::string text = book.clipsText();
  // An item that is gone has no line, so the problem is placed at the line of the class that
  // should hold it, in column 1.
  EXPECT_EQ(lines[0], "clips/book.yaml:" + std::to_string(test::lineOf(text, "class: Exit_mov\n")) + ":1: exit dialog Exit_mov has no yes_mc on frame 1");
  EXPECT_EQ(lines[1], "clips/book.yaml:" + std::to_string(test::lineOf(text, "class: Symbol53_31\n")) + ":1: panel Symbol53_31 has no read2 on frame 1");
  EXPECT_EQ(lines[2], "2 problems");
}

TEST(EbookCheckCli, ABookThatCannotBeLoadedExitsTwoWithTheLoaderMessages) {
  const fs::path dir = scratch("cli-unloadable");
  MiniBook book = MiniBook::complete();
  book.write(dir);
  // The bracket is never closed, so this one file cannot be parsed while the rest of the book is
  // still good.
  std::ofstream(dir / "clips" / "bad.yaml") << "class: Bad\nframes: [\n";
  const auto run = check(dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("clips/bad.yaml:"), std::string::npos) << run.err;
  // Nothing on standard output: a script that reads the results cannot take a failed load for a
  // checked book.
  EXPECT_EQ(run.out, "");
}

TEST(EbookCheckCli, SoundsListsEachPathOnceSortedWithItsStateAndText) {
  const fs::path dir = scratch("cli-sounds");
  MiniBook::complete().write(dir);
  fs::create_directories(dir / "AllUn/effect");
  // Without an overwrite option copy_file throws if the target exists, so this path must still be
  // free. It is the one sound that should be listed as present.
  fs::copy_file(kTone, dir / "AllUn/effect/pop.mp3");
  const auto run = check(dir, true);
  EXPECT_EQ(run.exitCode, 1) << "every other file is missing";
  const auto lines = splitLines(run.out);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  // Equal lines are neighbours in a sorted list, so finding no equal pair side by side proves that
  // no line occurs twice.
  EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
  std::size_t present = 0;
  for (const auto& l : lines) {
    const auto tab = l.find('\t'), tab2 = l.find('\t', tab + 1);
    // Must stop the test here, because the substring taken below needs both tabs. The check after
    // it rules out a third tab, so a text cannot break the columns.
    ASSERT_NE(tab2, std::string::npos) << l;
    EXPECT_EQ(l.find('\t', tab2 + 1), std::string::npos) << l;
    EXPECT_TRUE(l.substr(0, tab).ends_with(".mp3")) << l;
    const std::string state = l.substr(tab + 1, tab2 - tab - 1);
    EXPECT_TRUE(state == "present" || state == "missing") << l;
    present += state == "present";
  }
  EXPECT_EQ(present, 1u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "AllUn/effect/pop.mp3\tpresent\t(effect: pop)"), lines.end());
  // The problems go to the error stream, one per missing file, then their count.
  EXPECT_EQ(splitLines(run.err).size(), lines.size());
  // One sound is present, so with 30 lines there would be 29 problems; those and the count line
  // make 30 lines on the error stream as well.
  EXPECT_EQ(splitLines(run.err).back(), std::to_string(lines.size() - 1) + " problems");
}

// A narration text from the book reaches the terminal with its control characters written out, in the
// sound list and in the problem lines alike.
TEST(EbookCheckCli, ControlCharactersFromTheBookAreEscaped) {
  const fs::path dir = scratch("cli-escapes");
  MiniBook book = MiniBook::complete();
  // The doubled backslashes put the YAML escapes \e and \a into the book, and the loader turns
  // them into the real bytes 0x1b and 0x07. The clips file itself holds only printable characters
  // here.
  book.replaceIn("Symbol53_31", "narration: \"word\"", "narration: \"\\e]0;PWNED\\a said\"");
  book.write(dir);
  // No sounds are supplied, so the narration shows up twice: in the list on standard output and in
  // the missing-file problems on the error stream.
  const auto run = check(dir, true);
  for (const std::string* stream : {&run.out, &run.err}) {
    EXPECT_EQ(stream->find('\x1b'), std::string::npos) << *stream;
    EXPECT_EQ(stream->find('\a'), std::string::npos) << *stream;
    // The doubled backslash looks for the four printable characters \x1b in the output, not for
    // the byte itself.
    EXPECT_NE(stream->find("\\x1b]0;PWNED\\x07 said"), std::string::npos) << *stream;
  }
}

TEST(EbookCheckCli, MissingAndSilentSoundsAreProblemsByDefaultNamingWhatTheFileLooksLike) {
  const fs::path dir = scratch("cli-bad-sounds");
  MiniBook::complete().write(dir);
  giveEverySound(dir);
  std::vector<std::string> listed;
  // Asked again after the sounds are filled in, only to learn the paths; the text after the first
  // tab is dropped.
  for (const auto& line : splitLines(check(dir, true).out)) listed.push_back(line.substr(0, line.find('\t')));
  // Five paths get bad contents and a sixth is deleted, so the indexing below needs at least six.
  ASSERT_GE(listed.size(), 6u);
  // The WAV header is given with its length of 20 because it contains zero bytes; converted from a
  // plain literal, it would end at the first of them. The last case has no known opening mark, so
  // it can only be told by failing to decode.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20), "a WAV file named .mp3"},
      {"OggS\0\x02\0\0\0\0\0\0\0\0", "an Ogg file named .mp3"},
      {"fLaC\0\0\0\x22\x10\0\x10\0", "a FLAC file named .mp3"},
      {"", "an empty file named .mp3"},
      {std::string(4000, 'x'), "not MPEG audio (no frame decodes)"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) std::ofstream(dir / listed[i], std::ios::binary | std::ios::trunc) << cases[i].first;
  // The index is one past the last case, so this file is none of those overwritten above.
  fs::remove(dir / listed[std::size(cases)]);

  const auto run = check(dir);
  EXPECT_EQ(run.exitCode, 1);
  const auto lines = splitLines(run.out);
  // Five bad files, one missing file and the count line make seven.
  ASSERT_EQ(lines.size(), std::size(cases) + 2) << run.out;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string said = ": " + listed[i] + " is " + cases[i].second + " (";
    // Each line is searched for, so the test does not depend on the order in which the problems
    // are printed.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.find(said) != std::string::npos; });
    ASSERT_NE(line, lines.end()) << said << "\n" << run.out;
    EXPECT_EQ(line->rfind("clips/book.yaml:", 0), 0u) << *line;
    EXPECT_TRUE(line->ends_with("): the e-book plays it as silence")) << *line;
  }
  EXPECT_NE(run.out.find(": " + listed[std::size(cases)] + " is missing beside the book ("), std::string::npos) << run.out;
  EXPECT_EQ(lines.back(), std::to_string(std::size(cases) + 1) + " problems");
}

TEST(EbookCheckCli, APictureThatIsMissingOrCannotBeDrawnIsAProblemAtItsPlacement) {
  const fs::path dir = scratch("cli-pictures");
  MiniBook book = MiniBook::complete();
  // Three placements that differ only in their file: gone is never made, words holds plain text
  // and good is a real picture. The good one shows that a sound picture brings no problem.
  for (const char* name : {"gone", "words", "good"})
    book.at("RootScreen").items.push_back(std::string("{frames: 1, image: {src: art/") + name + ".png, x: 0, y: 0, w: 10, h: 10}}");
  book.write(dir);
  giveEverySound(dir);
  fs::create_directories(dir / "art");
  std::ofstream(dir / "art/words.png") << "not a picture";
  cairo_surface_t* good = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  ASSERT_EQ(cairo_surface_write_to_png(good, (dir / "art/good.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(good);

  const auto run = check(dir);
  EXPECT_EQ(run.exitCode, 1);
  const std::string text = book.clipsText();
  // Gives the file and line but stops before the column, so callers compare it as a prefix.
  const auto at = [&](const char* name) {
    return "clips/book.yaml:" + std::to_string(test::lineOf(text, std::string("src: art/") + name)) + ":";
  };
  const auto lines = splitLines(run.out);
  // Two problems and the count. A line for good.png would make it four.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].rfind(at("gone"), 0), 0u) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(": picture art/gone.png is missing beside the book")) << lines[0];
  EXPECT_EQ(lines[1].rfind(at("words"), 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(": picture art/words.png cannot be drawn"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "2 problems");
}

// Exit code 2 also stands for a book that cannot be loaded, so the usage text is what shows that
// the arguments were refused.
TEST(EbookCheckCli, WrongArgumentsShowTheUsage) {
  for (const std::vector<std::string>& argv : {std::vector<std::string>{EBOOK_CHECK_TOOL},
                                               std::vector<std::string>{EBOOK_CHECK_TOOL, "book", "--other"}}) {
    const auto run = runTool(argv, scratch("cli-usage"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("usage: ebook-check BOOK_DIR [--sounds]"), std::string::npos);
  }
}

// Every tool answers --help and --version on standard output with exit 0, and meets an option it does
// not take with the reason and its usage on standard error, exit 2.
struct ToolCase {
  const char* path;
  // Compared as a prefix. An entry that ends in a newline fixes the whole first line; one without
  // it leaves room for further options on that line.
  const char* usage;
};

// The preview and sheet tools are listed only where their macros are defined, so the tests below
// pass over a tool that was not built.
const ToolCase kTools[] = {
    {EBOOK_CHECK_TOOL, "usage: ebook-check BOOK_DIR [--sounds]\n"},
    {EBOOK_MEDIA_TOOL, "usage: ebook-media BOOK_DIR"},
    {EBOOK_REPLAY_TOOL, "usage: ebook-replay BOOK_DIR SCRIPT\n"},
    {EBOOK_MONKEY_TOOL, "usage: ebook-monkey BOOK_DIR [--seed S]"},
#ifdef EBOOK_PREVIEW_TOOL
    {EBOOK_PREVIEW_TOOL, "usage: ebook-preview BOOK_DIR [--at UNIT/PAGE]\n"},
#endif
#ifdef EBOOK_SHEET_TOOL
    {EBOOK_SHEET_TOOL, "usage: ebook-sheet BOOK_DIR OUT_DIR [--width PIXELS]\n"},
#endif
};

TEST(ToolsCli, HelpShowsTheUsageAndEveryOptionOnStandardOutput) {
  for (const ToolCase& tool : kTools) {
    const auto run = runTool({tool.path, "--help"}, scratch("cli-help"));
    EXPECT_EQ(run.exitCode, 0) << tool.path;
    EXPECT_EQ(run.out.rfind(tool.usage, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("  --help "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  --version "), std::string::npos) << run.out;
    // Help that was asked for is a result and not an error, so the error stream must stay empty.
    EXPECT_EQ(run.err, "") << tool.path;
  }
}

TEST(ToolsCli, VersionIsOneLineWithTheProgramsName) {
  for (const ToolCase& tool : kTools) {
    const auto run = runTool({tool.path, "--version"}, scratch("cli-version"));
    EXPECT_EQ(run.exitCode, 0) << tool.path;
    // The expected name comes from the program's file name, so the tool must print the name it is
    // installed under.
    const std::string name = fs::path(tool.path).filename().string();
    ASSERT_EQ(splitLines(run.out).size(), 1u) << run.out;
    EXPECT_EQ(run.out.rfind(name + " ", 0), 0u) << run.out;
    // The name, a space and a newline alone make name.size() + 2 characters, so anything longer
    // means that a version really follows.
    EXPECT_GT(run.out.size(), name.size() + 2);
  }
}

TEST(ToolsCli, AWrongArgumentSaysWhatIsWrongAndShowsTheUsageOnStandardError) {
  // Three words are enough to go past the limit of every tool in the table: some take one argument
  // and others, such as the replay tool, take two. The message is therefore matched only up to
  // "unexpected ".
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate", "book"}, "unknown option '--frobnicate'"},
      {{}, "missing BOOK_DIR"},
      {{"book", "two", "three"}, "unexpected "},
  };
  for (const ToolCase& tool : kTools) {
    const std::string name = fs::path(tool.path).filename().string();
    for (const auto& [args, why] : cases) {
      std::vector<std::string> argv{tool.path};
      argv.insert(argv.end(), args.begin(), args.end());
      const auto run = runTool(argv, scratch("cli-wrong"));
      EXPECT_EQ(run.exitCode, 2) << name << " " << why;
      EXPECT_EQ(run.out, "") << name;
      const auto lines = splitLines(run.err);
      ASSERT_GE(lines.size(), 2u) << run.err;
      EXPECT_EQ(lines[0].rfind(name + ": " + why, 0), 0u) << run.err;
      // Splitting took the newline off, so it is put back; otherwise the usages that end in one
      // could not match.
      EXPECT_EQ((lines[1] + "\n").rfind(tool.usage, 0), 0u) << run.err;
    }
  }
}

#ifdef EBOOK_PREVIEW_TOOL
TEST(ToolsCli, ThePreviewTakesAPageAsUnitSlashPage) {
  // Covers a missing half on either side, zero where counting starts at 1, a word, a third part
  // and a negative number.
  for (const char* bad : {"2", "2/", "/5", "0/5", "2/0", "two/5", "2/5/1", "-2/5"}) {
    const auto run = runTool({EBOOK_PREVIEW_TOOL, "book", "--at", bad}, scratch("cli-preview"));
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_EQ(run.err.rfind(std::string("ebook-preview: --at takes UNIT/PAGE, both whole numbers from 1, not '") + bad + "'", 0), 0u)
        << run.err;
  }
}
#endif

TEST(ToolsCli, ANumberOptionRefusesWhatIsNotAWholeNumber) {
  // 12abc shows that reading must not stop at the last digit, and the empty string that a value
  // which is given but blank is refused too.
  for (const char* bad : {"x", "-3", "12abc", ""}) {
    const auto run = runTool({EBOOK_MONKEY_TOOL, "book", "--steps", bad}, scratch("cli-number"));
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_EQ(run.err.rfind(std::string("ebook-monkey: --steps takes a whole number, not '") + bad + "'", 0), 0u) << run.err;
  }
  // Here the option is the last argument, so there is no value at all, and the message differs
  // from the one for a bad value.
  const auto needsValue = runTool({EBOOK_MONKEY_TOOL, "book", "--seed"}, scratch("cli-number"));
  EXPECT_EQ(needsValue.exitCode, 2);
  EXPECT_EQ(needsValue.err.rfind("ebook-monkey: '--seed' needs a value", 0), 0u) << needsValue.err;
}

}  // namespace
}  // namespace ebook
