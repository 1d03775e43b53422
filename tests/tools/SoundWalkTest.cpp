/*
 * Checks which sound files a book can play, and with what words, as listed by checkBook. The tests
 * pass a mini book through walk, which writes it, loads it and checks it, and then look paths up
 * in the result with entry and textOf. Files on disk matter only when walk is told to look for
 * them. The last test calls spokenText directly on a few parsed clips.
 */
#include <gtest/gtest.h>

#include "app/tools/check/BookCheck.hpp"
#include "app/tools/check/SpokenText.hpp"
#include "names/MediaPaths.hpp"
#include "platform/BookLoader.hpp"
#include "tools/MiniBook.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::MiniBook;

struct Walked {
  fs::path dir;
  std::string clips;
  check::CheckResult result;
};

Walked walk(const MiniBook& book, const std::string& name, bool lookForFiles = false,
            const std::function<void(const fs::path&)>& prepare = {}) {
  // The clips text is kept beside the result so that a test can turn a problem's line number back
  // into a place in the book.
  Walked w{fs::path(EBOOK_BINARY_DIR) / "tools-test" / name, book.clipsText(), {}};
  book.write(w.dir);
  // Runs after the book is written and before it is checked, so files added here lie in place when
  // the check looks for them.
  if (prepare) prepare(w.dir);
  LoadResult loaded = loadBook(w.dir.string(), test::registry());
  if (!loaded.book) {
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and an empty result goes back to the test.
    ADD_FAILURE() << "the mini book does not load";
    return w;
  }
  w.result = check::checkBook(*loaded.book, test::registry(), lookForFiles);
  return w;
}

// The pointer leads into the result's own map, so the result must outlive it. Null means that the
// path is not listed.
const check::SoundEntry* entry(const check::CheckResult& r, const std::string& path) {
  auto it = r.sounds.entries().find(path);
  return it == r.sounds.entries().end() ? nullptr : &it->second;
}

std::string textOf(const check::CheckResult& r, const std::string& path) {
  const check::SoundEntry* e = entry(r, path);
  return e ? e->first.text : "<not listed>";
}

TEST(SoundWalk, APanelInsideTheSubPageNavigatorPlaysTheFilesOfEachInnerPage) {
  const MiniBook book = MiniBook::complete();
  const Walked w = walk(book, "walk-subpages");
  // The sub-page navigator stands on page 2 of the last unit and has three inner pages.
  const std::string folder = "AllUn/un" + std::to_string(test::sampleNavigatorRows().back().params.unit) + "/sounds/";
  for (int inner = 1; inner <= 3; ++inner)
    for (int k = 0; k < 2; ++k) {
      // The digits are page 2, the inner page and the button, joined without a separator: inner
      // page 3 and button 1 give read231.mp3.
      const std::string path = folder + "read2" + std::to_string(inner) + std::to_string(k) + ".mp3";
      EXPECT_EQ(textOf(w.result, path), "word") << path;
    }
  // And the click of its own page turns, outside the AllUn tree.
  EXPECT_EQ(textOf(w.result, std::string(media::kInnerPageTurn)), "(effect: page turn)");
}

TEST(SoundWalk, PanelsOnPageOneJoinPageParentAndIndex) {
  // Numbers are joined as text, not added, so read button 16 on page 1 of unit 1 is 1, 1 and 16:
  // read1116. The last check sets the upper end, since a walk that counted too far would list
  // 1117.
  const Walked w = walk(MiniBook::complete(), "walk-page1");
  EXPECT_EQ(textOf(w.result, "AllUn/un1/sounds/read110.mp3"), "word");        // G+P+n, G 1, P 1, n 0
  EXPECT_EQ(textOf(w.result, "AllUn/un1/sounds/par115.mp3"), "word");         // the sixth paragraph of Symbol53_Unit1_A_118
  EXPECT_EQ(textOf(w.result, "AllUn/un1/sounds/read1116.mp3"), "word");       // its read16
  EXPECT_EQ(entry(w.result, "AllUn/un1/sounds/read1117.mp3"), nullptr);       // no panel of unit 1 has 18 read buttons
}

TEST(SoundWalk, ListsEveryNarratedPageWithItsTextAndNoOther) {
  const Walked w = walk(MiniBook::complete(), "walk-narration");
  for (const NavigatorRow& nav : test::sampleNavigatorRows())
    for (int page = 1; page <= nav.params.threshold + 2; ++page) {
      const std::string path = media::pageNarration(nav.params.unit, unsigned(page));
      // Both branches matter: a narrated page must be listed with its text, and a page without
      // narration must not be listed at all, even past the threshold.
      if (nav.params.narrated(page))
        EXPECT_EQ(textOf(w.result, path), "Page " + std::to_string(page) + ".") << path;
      else
        EXPECT_EQ(entry(w.result, path), nullptr) << path;
    }
}

TEST(SoundWalk, UnitTitlesSpeakWhatTheRunningMenuShows) {
  const Walked w = walk(MiniBook::complete(), "walk-titles");
  const char* titles[] = {"Young Scientist", "Moving and Growing", "Living Systems", "Temperature"};
  for (unsigned unit = 1; unit <= 4; ++unit) EXPECT_EQ(textOf(w.result, media::unitTitle(unit)), titles[unit - 1]);
}

TEST(SoundWalk, WordReadersAndEffects) {
  const Walked w = walk(MiniBook::complete(), "walk-effects");
  // Each reader has voicesNum files, numbered from 0.
  for (const WordReaderRow& r : test::sampleWordReaderRows())
    for (unsigned k = 0; k < r.params.voicesNum; ++k) EXPECT_EQ(textOf(w.result, media::word(r.params.stem, k)), "word");
  EXPECT_EQ(textOf(w.result, std::string(media::kPop)), "(effect: pop)");
  EXPECT_EQ(textOf(w.result, std::string(media::kPageTurn)), "(effect: page turn)");
  EXPECT_EQ(textOf(w.result, std::string(media::kTrue)), "(effect: true)");
  EXPECT_EQ(textOf(w.result, std::string(media::kFalse)), "(effect: false)");
  EXPECT_EQ(textOf(w.result, std::string(media::kSelectSetUp)), "(effect: select set-up)");
}

TEST(SoundWalk, ASelectExerciseNarrationGivesTheSetUpSoundItsText) {
  MiniBook book = MiniBook::complete();
  // If no class had this name nothing would be added, and the test would fail, because the sound
  // would keep the effect text expected in the test before.
  for (auto& c : book.classes)
    if (c.name == "Symbol54copy2_247") c.head.push_back("narration: {1: \"Choose all the insulators.\"}");
  const Walked w = walk(book, "walk-setup-text");
  EXPECT_EQ(textOf(w.result, std::string(media::kSelectSetUp)), "Choose all the insulators.");
}

TEST(SoundWalk, MissingFilesAreProblemsAtTheButtonThatPlaysThem) {
  const MiniBook book = MiniBook::complete();
  // This first walk does not look for files; it only supplies the list of paths that the second
  // walk fills with sounds.
  const Walked listed = walk(book, "walk-files");
  const std::string gone = "AllUn/un1/sounds/read110.mp3";
  const Walked w = walk(book, "walk-files", true, [&](const fs::path& dir) {
    for (const auto& [path, e] : listed.result.sounds.entries()) {
      // Every listed path but this one gets a file, so the single problem expected below can only
      // come from the gap.
      if (path == gone) continue;
      fs::create_directories((dir / path).parent_path());
      // A real MP3: a file that does not decode is a problem of its own.
      fs::copy_file(fs::path(EBOOK_SOURCE_DIR) / "tests/desktop/data/tone440_mono22k.mp3", dir / path, fs::copy_options::overwrite_existing);
    }
  });
  ASSERT_EQ(w.result.problems.size(), 1u);
  const check::Problem& p = w.result.problems.front();
  EXPECT_EQ(p.what.rfind(gone + " is missing beside the book", 0), 0u) << p.str();
  // The position is that of the read0 button inside its panel class, not the line where the class
  // begins.
  EXPECT_EQ(p.pos.line, test::lineOf(w.clips, "name: read0", "class: Symbol53_31\n"));
  for (const auto& [path, e] : w.result.sounds.entries()) EXPECT_EQ(e.present, path != gone) << path;
}

TEST(SpokenText, NarrationElseTheTextsOfTheButtonsFirstFrame) {
  // B has a text and a nested clip on frame 1 and repeats the text on frame 2, which shows whether
  // a later frame is wrongly spoken as well.
  ClipLibrary lib;
  std::vector<std::string> errors;
  parseClips("class: B\nframes: 2\nlayers:\n  - items:\n"
             "      - {frames: 1, text: {x: 0, y: 0, value: \"Hot\"}}\n"
             "      - {frames: 1, clip: Inner}\n"
             "      - {frames: 2, text: {x: 0, y: 0, value: \"Hot\"}}\n"
             "---\nclass: Inner\nlayers:\n  - items:\n      - {text: {x: 0, y: 0, value: \"and\n   cold\"}}\n"
             "---\nclass: P\nlayers:\n  - items:\n      - {name: read0, clip: B}\n"
             "      - {name: read1, clip: B, narration: \"warm\"}\n      - {name: par0, clip: Inner}\n",
             "clips/t.yaml", lib, errors);
  // The message is evaluated only when the assertion fails, so front() is never called on an empty
  // list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  const auto& items = lib.find("P")->layers[0].items;
  // The frame 1 text comes first, then that of the nested clip. The line break inside the quoted
  // YAML value is folded to one space, giving "and cold".
  EXPECT_EQ(check::spokenText(lib, items[0]), "Hot and cold");
  // The same clip with a narration of its own: the narration replaces the texts and is not added
  // to them.
  EXPECT_EQ(check::spokenText(lib, items[1]), "warm");
  EXPECT_EQ(check::spokenText(lib, items[2]), "and cold");
}

}  // namespace
}  // namespace ebook
