#include <gtest/gtest.h>

#include <sstream>

#include "BookSplit.hpp"
#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/CompiledBook.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook {
namespace {

// A pupil's first minute: the intro, the menu, a unit's first pages, the exit dialog opened and closed.
constexpr const char* kFirstMinute = R"(advance 8000
click root/IntroClip/play_btn
advance 500
click root/UnitsArea/index/btn1
advance 500
click root/UnitsArea/Book_data0/Unit2_A/next_mc
advance 500
sounds
click root/exit_btn
has root/Exit_mov
click root/Exit_mov/no_mc
has root/Exit_mov
state root/UnitsArea/Book_data0/Unit2_A
)";

Book sampleBook(const ClipRegistry& kinds) {
  const LoadResult loaded = loadBook(std::string(EBOOK_SOURCE_DIR) + "/book", kinds);
  EXPECT_TRUE(loaded.book);
  return loaded.book ? *loaded.book : Book{};
}

// As the page does it: the book started from the first part, the rest read in before the clock moves.
std::string replayWithRestAfterStart(Book& first, const Book& rest, const ClipRegistry& kinds, const std::string& script) {
  ScriptedSession session(first, kinds);
  session.start();
  EXPECT_TRUE(first.library.merge(rest.library));
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(session.runScript(in, out, err), 0) << err.str();
  return out.str();
}

std::string replay(const Book& book, const ClipRegistry& kinds, const std::string& script) {
  ScriptedSession session(book, kinds);
  session.start();
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(session.runScript(in, out, err), 0) << err.str();
  return out.str();
}

TEST(BookSplit, TheSampleBookStartsFromASmallPartAndPlaysOnAsTheWholeOnceTheRestIsIn) {
  const ClipRegistry kinds = makeRegistry();
  const Book book = sampleBook(kinds);
  BookSplit split = BookSplit::of(book, kinds);
  EXPECT_EQ(split.first.library.all().size() + split.rest.library.all().size(), book.library.all().size());
  EXPECT_LT(CompiledBook::encodePayload(split.first).size() * 10, CompiledBook::encodePayload(book).size());
  // The exit dialog is made at the start but stays off the tree until the exit button is pressed.
  EXPECT_NE(split.first.library.find("Exit_mov"), nullptr);
  EXPECT_EQ(replayWithRestAfterStart(split.first, split.rest, kinds, kFirstMinute), replay(book, kinds, kFirstMinute));
}

}  // namespace
}  // namespace ebook
