/*
 * Tests the tools that make a book's sound files, from single functions up to whole programs run
 * on a book in a folder. The progress bar, the sound recipes and the sound list are checked on
 * values alone, while the process pool is checked by the files its tasks leave on disk. The
 * fixture tests make real MP3 files from a list of path and text pairs, then run the maker again
 * to see which files it makes, leaves as up to date or keeps. That choice rests on a stamp stored
 * for each file, so several tests alter stamps or files between runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/tools/media/MediaMaker.hpp"
#include "app/tools/media/ProcessPool.hpp"
#include "app/tools/media/Progress.hpp"
#include "app/tools/media/SoundRecipe.hpp"
#include "desktop/Mp3Decoder.hpp"
#include "tools/MiniBook.hpp"
#include "tools/RunTool.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;
using media_tool::MediaMaker;

// Empties the folder before handing it out, so files of an earlier run cannot satisfy a check.
// Each test needs a name of its own, or one would delete another's files.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(EBOOK_BINARY_DIR) / "tools-test" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Looks in three fixed folders and not in PATH, so a program installed elsewhere counts as absent.
bool onPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (fs::exists(fs::path(dir) / program)) return true;
  return false;
}

bool haveMakers() { return onPath("espeak-ng") && onPath("sox") && onPath("lame"); }

// Accepts an ID3 tag or an MPEG frame sync, which is eleven set bits: 0xFF and the top three bits
// of the next byte. For example FF FB passes, since FB & E0 is E0. A missing or empty file leaves
// the zeros in place and fails.
bool looksLikeMp3(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[3] = {};
  in.read(reinterpret_cast<char*>(b), 3);
  return (b[0] == 'I' && b[1] == 'D' && b[2] == '3') || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0);
}

TEST(Progress, BarShowsTheShareDoneTheCountAndTheTimeLeft) {
  EXPECT_EQ(media_tool::Progress::bar(0, 4, -1, 8), "[........]  0/4");
  // One of four steps fills 8 * 1 / 4 = 2 cells, and 75 seconds read as 1:15. The -1 in the case
  // above leaves the time out.
  EXPECT_EQ(media_tool::Progress::bar(1, 4, 75, 8), "[##......]  1/4  1:15 left");
  EXPECT_EQ(media_tool::Progress::bar(4, 4, 0, 8), "[########]  4/4  0:00 left");
}

TEST(SoundRecipe, NarrationIsReadFromAFileNeverFromTheCommandLine) {
  const media_tool::WorkFiles f{"t.txt", "t.speech.wav", "t.wav", "t.part", "t.log"};
  // Starts like an option and holds a command substitution, a semicolon and both kinds of quote,
  // so it would do harm as an argument or in a shell line.
  const std::string text = "-rm $(reboot); \"it's\"";
  const auto r = media_tool::recipeFor(text, f);
  ASSERT_EQ(r.steps.size(), 3u);
  EXPECT_EQ(r.steps[0][0], "espeak-ng");
  EXPECT_EQ(r.steps[1][0], "sox") << "the voice's lead-in silence is cut";
  EXPECT_EQ(r.steps[2][0], "lame");
  for (const auto& step : r.steps)
    for (const auto& arg : step) EXPECT_EQ(arg.find("reboot"), std::string::npos) << arg;
  EXPECT_NE(std::find(r.steps[0].begin(), r.steps[0].end(), "t.txt"), r.steps[0].end());
  // The stamp does carry the text, so an edited narration gets a different stamp.
  EXPECT_NE(r.stamp.find(text), std::string::npos);
}

TEST(SoundRecipe, EffectsAreMadeWithSoxAndUnknownOnesOrSilenceAreErrors) {
  const media_tool::WorkFiles f{"t.txt", "t.speech.wav", "t.wav", "t.part", "t.log"};
  for (const char* effect : {"pop", "page turn", "true", "false", "select set-up"}) {
    const auto r = media_tool::recipeFor(check::effectText(effect), f);
    ASSERT_TRUE(r.error.empty()) << effect;
    EXPECT_EQ(r.steps.front().front(), "sox") << effect;
  }
  EXPECT_NE(media_tool::recipeFor("(effect: thunder)", f).error, "");
  EXPECT_NE(media_tool::recipeFor("", f).error, "");
  // Two effects must differ in their stamps, or swapping one for the other at the same path could
  // not be noticed.
  EXPECT_NE(media_tool::recipeFor("(effect: pop)", f).stamp, media_tool::recipeFor("(effect: true)", f).stamp);
}

TEST(ProcessPool, ArgumentsReachTheProgramAsTheyAreAndAFailingStepEndsItsTask) {
  const fs::path dir = scratch("pool");
  // One argument with spaces and shell syntax. Passed on untouched, it makes a single file with
  // this whole name, which is checked for below.
  const std::string odd = (dir / "a; touch pwned $(touch pwned2)").string();
  // The first four tasks are an odd argument, a failing step with another behind it, a program
  // that does not exist, and no steps at all, which counts as success.
  std::vector<media_tool::Task> tasks{
      {{{"touch", odd}}, ""},
      {{{"false"}, {"touch", (dir / "after-false").string()}}, ""},
      {{{"no-such-program-here"}}, ""},
      {{}, ""},
  };
  // With these there are 24 tasks for a pool of 3, so most of them must wait for a free place.
  for (int i = 0; i < 20; ++i) tasks.push_back({{{"touch", (dir / ("n" + std::to_string(i))).string()}}, ""});
  std::vector<int> ended(tasks.size(), 0);
  std::vector<media_tool::TaskResult> results(tasks.size());
  // Each call writes only the slots of its own task. Counting the calls shows a task that is
  // reported twice or not at all.
  media_tool::ProcessPool(3).run(tasks, [&](std::size_t i, const media_tool::TaskResult& r) {
    ++ended[i];
    results[i] = r;
  });
  EXPECT_TRUE(std::all_of(ended.begin(), ended.end(), [](int n) { return n == 1; }));
  EXPECT_TRUE(results[0].ok);
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_FALSE(results[1].ok);
  EXPECT_EQ(results[1].error, "false failed with exit code 1");
  EXPECT_FALSE(fs::exists(dir / "after-false"));
  // Tests only the start of the message, as rfind from position 0 can match nowhere else.
  EXPECT_EQ(results[2].error.rfind("cannot run no-such-program-here", 0), 0u);
  EXPECT_TRUE(results[3].ok);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(fs::exists(dir / ("n" + std::to_string(i))));
}

TEST(SoundList, RefusesAPathThatLeavesTheBookFolder) {
  check::SoundList list;
  check::Problems problems;
  check::SoundUse use;
  use.path = "../outside.mp3";
  use.text = "hi";
  use.pos = {FileName("clips/a.yaml"), 3, 7};
  use.who = "read0 of P";
  list.add(use, problems);
  // The refused sound is left out of the list and reported as a problem, with the position and the
  // `who` given above.
  EXPECT_EQ(list.size(), 0u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].str(), "clips/a.yaml:3:7: read0 of P asks for '../outside.mp3', which leaves the book folder");
}

class MediaMaking : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so without the programs these tests are
    // skipped and do not fail.
    if (!haveMakers()) GTEST_SKIP() << "espeak-ng, sox and lame are needed (scripts/install-deps.sh)";
  }
  // Only the text of par10.mp3 varies between calls. Two lists with different texts thus differ in
  // one sound of four, and the counts in the tests rely on that.
  check::SoundList list(const std::string& hostile) {
    check::SoundList l;
    check::Problems problems;
    const std::pair<std::string, std::string> sounds[] = {
        {"AllUn/un1/sounds/read110.mp3", "Scientists observe the world."},
        {"AllUn/un1/sounds/par10.mp3", hostile},
        {"AllUn/effect/pop.mp3", check::effectText("pop")},
        {"contents/mainScenes/units/unit2/sounds/sound/word9.mp3", check::effectText("select set-up")},
    };
    for (const auto& [path, text] : sounds) {
      check::SoundUse use;
      use.path = path;
      use.text = text;
      use.who = "a button";
      l.add(use, problems);
    }
    EXPECT_TRUE(problems.empty());
    return l;
  }
};

TEST_F(MediaMaking, MakesEachFileOnceAndAgainOnlyWhenItsTextChanges) {
  const fs::path book = scratch("media-book");
  // Begins like an option and holds two commands, one writing into the book folder and one into
  // the working folder, hence the two checks for `pwned` below.
  const std::string hostile = "--help $(touch " + (book / "pwned").string() + "); `touch pwned` it's \"fine\"";
  std::stringstream log;
  MediaMaker maker(book.string(), 4);

  const check::SoundList sounds = list(hostile);
  const auto first = maker.make(sounds, log, false);
  EXPECT_EQ(first.made, 4u) << log.str();
  EXPECT_EQ(first.failed, 0u);
  for (const auto& [path, e] : sounds.entries()) {
    EXPECT_TRUE(looksLikeMp3(book / path)) << path;
    EXPECT_GT(fs::file_size(book / path), 500u) << path;
  }
  EXPECT_FALSE(fs::exists(book / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  // Nothing but the MP3 and its stamp is left beside it.
  std::size_t files = 0;
  for (const auto& f : fs::directory_iterator(book / "AllUn/un1/sounds")) files += f.is_regular_file();
  // Two narrations go into this folder, each an MP3 and a stamp, which makes 4.
  EXPECT_EQ(files, 4u);

  // Read before the second run and compared after the third, so it shows that neither of them
  // rewrote the file.
  const auto kept = fs::last_write_time(book / "AllUn/un1/sounds/read110.mp3");
  const auto second = maker.make(sounds, log, false);
  EXPECT_EQ(second.made, 0u);
  EXPECT_EQ(second.upToDate, 4u);

  // Only par10.mp3 has a new text, so one file is made and the other three are up to date.
  const auto third = maker.make(list("A new paragraph text."), log, false);
  EXPECT_EQ(third.made, 1u);
  EXPECT_EQ(third.upToDate, 3u);
  EXPECT_EQ(fs::last_write_time(book / "AllUn/un1/sounds/read110.mp3"), kept);
  EXPECT_EQ(log.str(), "") << "no progress bar and no failure off a terminal";
}

TEST_F(MediaMaking, TheMediaOfAMiniBookMakeItsSoundListComplete) {
  const fs::path dir = scratch("media-mini");
  test::MiniBook::complete().write(dir);
  const auto made = test::runTool({EBOOK_MEDIA_TOOL, dir.string()}, dir / "run");
  EXPECT_EQ(made.exitCode, 0) << made.err;
  const auto lines = test::splitLines(made.err);
  ASSERT_EQ(lines.size(), 1u) << made.err;
  std::size_t sounds = 0, count = 0, seconds = 0;
  // The third number is read only if all the text before it matches, so a result of 3 also proves
  // the zeros for up to date, kept and failed.
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "ebook-media: %zu sounds: %zu made, 0 up to date, 0 kept, 0 failed (%zu s)", &sounds, &count, &seconds), 3)
      << lines[0];
  EXPECT_EQ(count, sounds);
  EXPECT_GT(sounds, 0u);
  const auto checked = test::runTool({EBOOK_CHECK_TOOL, dir.string(), "--sounds"}, dir / "run");
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_EQ(checked.out.find("\tmissing\t"), std::string::npos);
}

// A file that cannot be opened gives an empty string.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(MediaMaking, APublishersRecordingIsKeptAcrossATextEditAndEveryLaterRun) {
  const fs::path dir = scratch("media-kept");
  test::MiniBook book = test::MiniBook::complete();
  book.write(dir);
  ASSERT_EQ(test::runTool({EBOOK_MEDIA_TOOL, dir.string()}, dir / "run").exitCode, 0);
  // The publisher records one of the narrations over the sample.
  std::string recorded;
  // The path is the first column, up to the first tab. When several lines match, the last one
  // wins.
  for (const auto& line : test::splitLines(test::runTool({EBOOK_CHECK_TOOL, dir.string(), "--sounds"}, dir / "run").out))
    if (line.ends_with("\tpresent\tword")) recorded = line.substr(0, line.find('\t'));
  ASSERT_FALSE(recorded.empty());
  const std::string studio = "ID3 the publisher's studio recording";
  std::ofstream(dir / recorded, std::ios::binary | std::ios::trunc) << studio;

  // Then edits the text it reads; the sample narrations of the edited texts are made again.
  for (const test::MiniClass& c : book.classes) book.replaceIn(c.name, "narration: \"word\"", "narration: \"a new word\"");
  // Rewrites the clips file alone, because MiniBook::write empties the folder first and would
  // delete the recording and the stamps.
  std::ofstream(dir / test::MiniBook::kClips, std::ios::trunc) << book.clipsText();
  // The first run meets the edited text, the second shows that the file is still kept later on,
  // and the third that --force does not override this.
  for (const std::vector<std::string>& argv : {std::vector<std::string>{EBOOK_MEDIA_TOOL, dir.string()},
                                               std::vector<std::string>{EBOOK_MEDIA_TOOL, dir.string()},
                                               std::vector<std::string>{EBOOK_MEDIA_TOOL, "--force", dir.string()}}) {
    const auto run = test::runTool(argv, dir / "run");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto lines = test::splitLines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], recorded + ": kept (not made by ebook-media)");
    EXPECT_NE(lines[1].find(" 1 kept, 0 failed"), std::string::npos) << lines[1];
    EXPECT_EQ(bytesOf(dir / recorded), studio);
  }
}

TEST_F(MediaMaking, OnlyAFileItsStampVouchesForIsMadeAgain) {
  const fs::path book = scratch("media-owner");
  std::stringstream log;
  const check::SoundList sounds = list("A paragraph.");
  ASSERT_EQ(MediaMaker(book.string(), 4).make(sounds, log, false).made, 4u) << log.str();
  const fs::path pop = book / "AllUn/effect/pop.mp3", read = book / "AllUn/un1/sounds/read110.mp3";
  const fs::path par = book / "AllUn/un1/sounds/par10.mp3", word = book / "contents/mainScenes/units/unit2/sounds/sound/word9.mp3";
  // A file dropped in with no stamp beside it, one whose stamp is gone, and a stamp of an older
  // version (the recipe only) whose file was replaced after it was written.
  std::ofstream(pop, std::ios::binary | std::ios::trunc) << "a publisher's pop";
  fs::remove(MediaMaker::stampPath(read.string()));
  const std::string olderStamp = bytesOf(MediaMaker::stampPath(par.string()));
  // Drops the first line of the stamp and leaves the recipe, which is the older form.
  std::ofstream(MediaMaker::stampPath(par.string()), std::ios::trunc) << olderStamp.substr(olderStamp.find('\n') + 1);
  // Must follow the write above, which sets a new time. A stamp an hour older than its MP3 means
  // the file changed after it was stamped.
  fs::last_write_time(MediaMaker::stampPath(par.string()), fs::last_write_time(par) - std::chrono::hours(1));

  const auto forced = MediaMaker(book.string(), 4, media_tool::Remake::AllMade).make(sounds, log, false);
  // The three altered files are kept even under AllMade, which leaves only word9.mp3 to make.
  EXPECT_EQ(forced.kept, 3u) << log.str();
  EXPECT_EQ(forced.made, 1u) << "only the effect it made and vouches for";
  EXPECT_EQ(bytesOf(pop), "a publisher's pop");
  EXPECT_NE(log.str().find("AllUn/un1/sounds/read110.mp3: kept (not made by ebook-media)\n"), std::string::npos) << log.str();
  EXPECT_TRUE(looksLikeMp3(word));

  // An older stamp whose file is as it left it is taken as its own, and brought up to date.
  fs::last_write_time(MediaMaker::stampPath(par.string()), fs::last_write_time(par) + std::chrono::hours(1));
  EXPECT_EQ(MediaMaker(book.string(), 4).make(list("Another paragraph."), log, false).made, 1u) << log.str();
  // par10.mp3 and word9.mp3 are up to date. The other two still have no stamp and count as kept.
  EXPECT_EQ(MediaMaker(book.string(), 4).make(list("Another paragraph."), log, false).upToDate, 2u) << log.str();
}

// The first audible sample of a narration, decoded by the e-book's own decoder.
double firstSoundMs(const fs::path& mp3) {
  Mp3Decoder decoder;
  // The result is -1 when the file cannot be opened or holds no audible sample, so callers must
  // check for a negative value.
  if (!decoder.open(SafeFile::openInside(mp3.parent_path(), mp3.filename().string()))) return -1;
  // Room for 4096 frames of two interleaved floats. The loop below tests the first channel only.
  std::vector<float> frames(2 * 4096);
  std::size_t before = 0;
  while (!decoder.ended()) {
    int budget = 64;
    const std::size_t got = decoder.decode(frames.data(), 4096, budget);
    for (std::size_t i = 0; i < got; ++i)
      if (std::fabs(frames[2 * i]) > 0.01f) return double(before + i) * 1000.0 / Mp3Decoder::kRate;
    // Counts the frames of earlier blocks, so the time is measured from the start of the file. At
    // a rate of 48000, frame 480 would be 10 ms.
    before += got;
  }
  return -1;
}

TEST_F(MediaMaking, NarrationStartsWithinTenMillisecondsOfItsFile) {
  const fs::path book = scratch("media-lead-in");
  std::stringstream log;
  ASSERT_EQ(MediaMaker(book.string(), 4).make(list("Hello. Scientists ask questions."), log, false).made, 4u) << log.str();
  for (const char* path : {"AllUn/un1/sounds/read110.mp3", "AllUn/un1/sounds/par10.mp3"}) {
    const double ms = firstSoundMs(book / path);
    // Catches the -1 of a silent or unreadable file, which would pass the upper limit.
    EXPECT_GE(ms, 0) << path;
    EXPECT_LT(ms, 10) << path;
  }
}

}  // namespace
}  // namespace ebook
