/*
 * Feeds deliberately broken books to the loader and to the replay program and checks that both
 * report exactly the expected lines. Each directory of the corpus becomes one parameter of the
 * suite, with its expected.txt as the reference. Two single tests guard the size of the corpus and
 * build a file too large to keep in it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

const fs::path kCorpus = fs::path(EBOOK_SOURCE_DIR) / "tests/corpus/broken-books";
const fs::path kReplay = fs::path(EBOOK_BINARY_DIR) / "src/app/ebook-replay";

// Line ends are dropped, and a last line without one still counts. A file that cannot be opened
// gives an empty list.
std::vector<std::string> linesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> corpus() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting keeps the order of the tests the same between runs.
  std::sort(names.begin(), names.end());
  return names;
}

// Each broken book of the corpus: the loader refuses it with exactly the lines of its expected.txt,
// and the replay tool exits 2 printing them.
class BrokenBook : public ::testing::TestWithParam<std::string> {};

TEST_P(BrokenBook, LoaderGivesTheExpectedLines) {
  const fs::path dir = kCorpus / GetParam();
  const LoadResult r = loadBook(dir.string(), makeRegistry());
  EXPECT_FALSE(r.book.has_value());
  EXPECT_EQ(r.errors, linesOf(dir / "expected.txt"));
}

TEST_P(BrokenBook, ReplayExitsTwoWithTheLines) {
  if (!fs::exists(kReplay)) GTEST_SKIP() << "no ebook-replay in this build";
  const fs::path dir = kCorpus / GetParam();
  // The book's name is part of the file name, so cases running side by side do not overwrite each
  // other's output.
  const fs::path err = fs::temp_directory_path() / ("broken-book-" + GetParam() + ".err");
  const std::string command = kReplay.string() + " '" + dir.string() + "' - < /dev/null > /dev/null 2> '" + err.string() + "'";
  // system returns a wait status, not the exit code, so it must be unpacked with the macros below.
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(linesOf(err), linesOf(dir / "expected.txt"));
  fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenBook, ::testing::ValuesIn(corpus()), [](const auto& info) {
  std::string name = info.param;
  // GoogleTest allows only letters, digits and underscores in these names, so "a-b" becomes "a_b".
  // Two directories that differ in punctuation alone would end up with the same name. The cast is
  // needed because isalnum is undefined for negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// Without this floor, a corpus that shrank by accident would just run fewer tests and still pass.
TEST(BrokenBooks, CorpusHoldsAtLeastThirtyBooks) { EXPECT_GE(corpus().size(), 30u); }

// Too big to commit: a clips file one byte over the limit, made sparse so it costs no disk.
TEST(BrokenBooks, OversizedClipsFileIsRefusedUnread) {
  // The process id keeps runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("oversized-book-" + std::to_string(::getpid()));
  fs::create_directories(dir / "clips");
  std::ofstream(dir / "book.yaml") << "root: Root\n";
  std::ofstream(dir / "clips/a.yaml") << "class: Root\n";
  const LoadLimits limits;
  { std::ofstream(dir / "clips/big.yaml"); }
  // resize_file needs an existing file, hence the empty one made just before. loadBook is given no
  // limits below, so the test counts on a default LoadLimits matching what it uses.
  fs::resize_file(dir / "clips/big.yaml", limits.maxFileBytes + 1);
  const LoadResult r = loadBook(dir.string(), makeRegistry());
  EXPECT_FALSE(r.book.has_value());
  EXPECT_EQ(r.errors, std::vector<std::string>{"clips/big.yaml:1:1: the file is larger than the limit of " +
                                               std::to_string(limits.maxFileBytes) + " bytes"});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ebook
