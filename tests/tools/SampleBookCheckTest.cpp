/*
 * Runs the book check once on the sample book and tests its result against the rows the logic is
 * built from. The first test wants no problems at all, and the others look up the collected sounds
 * by class and by path.
 */
#include <gtest/gtest.h>

#include "app/tools/check/BookCheck.hpp"
#include "names/MediaPaths.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

// Built on first use and then shared, so the tests must only read it.
const check::CheckResult& sampleResult() {
  static const check::CheckResult r = check::checkBook(test::sampleBook(), test::registry(), false);
  return r;
}

TEST(SampleBookCheck, HasEveryClassTheLogicExpectsAsItExpectsIt) {
  std::string problems;
  for (const auto& p : sampleResult().problems) problems += p.str() + "\n";
  EXPECT_EQ(problems, "");
}

TEST(SampleBookCheck, EveryButtonOfEveryPanelAndReaderHasAFileOfItsOwn) {
  std::map<std::string, std::size_t> filesOf;
  for (const auto& [path, e] : sampleResult().sounds.entries()) {
    const std::string& who = e.first.who;  // "read2 of Symbol53_31 on page 3 of Unit1_A"
    const auto of = who.find(" of "), on = who.find(" on ");
    // In the example " of " is at 5 and " on " at 20, so 11 characters from 9 give Symbol53_31.
    if (of != std::string::npos && on != std::string::npos && on > of) ++filesOf[who.substr(of + 4, on - of - 4)];
  }
  for (const PanelRow& row : test::samplePanelRows())
    EXPECT_GE(filesOf[row.className], row.params.voicesNum + row.params.parNum) << row.className;
  // A reader must match exactly, while a panel may have more files than its buttons need. A class
  // with no sounds counts as 0.
  for (const WordReaderRow& row : test::sampleWordReaderRows()) EXPECT_EQ(filesOf[row.className], row.params.voicesNum) << row.className;
}

TEST(SampleBookCheck, EveryNarratedPageAndUnitTitleSpeaksAText) {
  const auto& entries = sampleResult().sounds.entries();
  for (const NavigatorRow& nav : test::sampleNavigatorRows()) {
    const ClipClass* cls = test::sampleBook().library.find(nav.className);
    ASSERT_NE(cls, nullptr);
    for (int page = 1; page <= cls->frames; ++page) {
      if (!nav.params.narrated(page)) continue;
      auto it = entries.find(media::pageNarration(nav.params.unit, unsigned(page)));
      // Stops the test here, as the next line would dereference the end iterator.
      ASSERT_NE(it, entries.end()) << nav.className << " page " << page;
      EXPECT_FALSE(it->second.first.text.empty());
    }
    auto title = entries.find(media::unitTitle(nav.params.unit));
    ASSERT_NE(title, entries.end());
    EXPECT_FALSE(title->second.first.text.empty());
  }
}

}  // namespace
}  // namespace ebook
