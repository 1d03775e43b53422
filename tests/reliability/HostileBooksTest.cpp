/*
 * Plants hostile files in a tiny book and checks that loading it ends with the expected error
 * lines, in most tests within limits of time and memory. HostileBook makes the scratch folder, an
 * Attack spoils it on disk, and the load then runs through test::runBounded, which hands back the
 * output, the peak memory and whether the run finished. Further tests cover links that stay inside
 * the book, the budgets for bytes, text and error lines, and the escaping of names in messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/CompiledBook.hpp"
#include "support/Bounded.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace ebook {
namespace {

// A tiny good book in a scratch folder, for one attack to be planted in.
class HostileBook {
 public:
  // The book sits one level below root_, so a test can put files outside the book that are still
  // cleaned up with it. Leftovers under the same name and process id are cleared first, or an old
  // planted file could change the result.
  explicit HostileBook(const std::string& name)
      : root_(fs::temp_directory_path() / ("hostile-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "book/clips");
    std::ofstream(book() / "book.yaml") << "root: Root\n";
    std::ofstream(book() / "clips/root.yaml") << "class: Root\n";
  }
  // Symlinks are removed as links and not followed, so a link to /dev/zero or to another folder
  // goes without its target being touched.
  ~HostileBook() { fs::remove_all(root_); }
  fs::path book() const { return root_ / "book"; }
  fs::path outside() const { return root_; }

 private:
  fs::path root_;
};

struct Attack {
  std::string name;
  std::function<void(const HostileBook&)> plant;
  std::string line;  // the one error line the loader must give
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

// The temporary stream closes at the end of the statement, so the text is on disk when the
// function returns.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Each plant runs after the constructor has written the good book, so a name already taken must be
// removed before mkfifo or create_symlink, which fail on an existing path. A reader that simply
// opened these would wait on the FIFO for a writer, or read /dev/zero without end.
const std::vector<Attack> kAttacks = {
    {"BookYamlIsAFifo", [](const HostileBook& b) { fs::remove(b.book() / "book.yaml"), ::mkfifo((b.book() / "book.yaml").c_str(), 0600); },
     "book.yaml:1:1: the file is a FIFO, not a regular file"},
    {"BookYamlLinksToDevZero", [](const HostileBook& b) { fs::remove(b.book() / "book.yaml"), fs::create_symlink("/dev/zero", b.book() / "book.yaml"); },
     "book.yaml:1:1: the file is a symlink to outside the book folder"},
    {"ClipsFileIsAFifo", [](const HostileBook& b) { ::mkfifo((b.book() / "clips/p.yaml").c_str(), 0600); },
     "clips/p.yaml:1:1: the file is a FIFO, not a regular file"},
    {"ClipsFileLinksToDevZero", [](const HostileBook& b) { fs::create_symlink("/dev/zero", b.book() / "clips/zero.yaml"); },
     "clips/zero.yaml:1:1: the file is a symlink to outside the book folder"},
    {"ClipsFileIsADanglingLink", [](const HostileBook& b) { fs::create_symlink("gone.txt", b.book() / "clips/gone.yaml"); },
     "clips/gone.yaml:1:1: the file is a symlink to nothing"},
    {"ClipsFileIsAFolder", [](const HostileBook& b) { fs::create_directory(b.book() / "clips/dir.yaml"); },
     "clips/dir.yaml:1:1: this is a folder, not a file"},
    {"ClipsFileLinksOutsideTheBook",
     [](const HostileBook& b) {
       write(b.outside() / "other.yaml", "class: Root\nframes: 3\n");
       fs::create_symlink(b.outside() / "other.yaml", b.book() / "clips/a.yaml");
     },
     "clips/a.yaml:1:1: the file is a symlink to outside the book folder"},
    {"ClipsFolderLinksOutsideTheBook",
     [](const HostileBook& b) {
       fs::create_directories(b.outside() / "elsewhere");
       write(b.outside() / "elsewhere/root.yaml", "class: Root\n");
       fs::remove_all(b.book() / "clips");
       fs::create_symlink(b.outside() / "elsewhere", b.book() / "clips");
     },
     "clips/root.yaml:1:1: the file is a symlink to outside the book folder"},
    {"SparseClipsFileOf64Gigabytes",
     [](const HostileBook& b) {
       write(b.book() / "clips/huge.yaml", "");
       // Growing the file leaves a hole, so on a file system with sparse files it takes almost no
       // disk. The cast comes before the shift because 64 << 30 does not fit a 32-bit int.
       fs::resize_file(b.book() / "clips/huge.yaml", std::uintmax_t(64) << 30);
     },
     "clips/huge.yaml:1:1: the file is larger than the limit of " + std::to_string(LoadLimits{}.maxFileBytes) + " bytes"},
};

// Every line gets its own newline, so comparing with one line plus "\n" also fails when the loader
// adds a second error.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class HostileFile : public ::testing::TestWithParam<Attack> {};

// Each attack ends in its one line, quickly and in little memory, through the YAML loader and through
// the compiled path (which hashes the same files first).
TEST_P(HostileFile, GivesItsLineWithoutHangingOrGrowing) {
  const HostileBook book(GetParam().name);
  GetParam().plant(book);
  const auto yaml = test::runBounded([&] { return joined(loadBook(book.book().string(), makeRegistry()).errors); }, 20s);
  ASSERT_TRUE(yaml.finished) << "the loader hung or crashed";
  EXPECT_EQ(yaml.output, GetParam().line + "\n");
  EXPECT_LT(yaml.peakRssKb, 400 * 1024);
  const fs::path cache = book.outside() / "cache/book.book";
  // Here the errors come through the stream instead of a result, and must be the same text as from
  // the YAML loader.
  const auto compiled = test::runBounded([&] {
    std::ostringstream err;
    loadBookCompiled(book.book().string(), cache, makeRegistry(), err);
    return err.str();
  }, 20s);
  ASSERT_TRUE(compiled.finished) << "the compiled path hung or crashed";
  EXPECT_EQ(compiled.output, GetParam().line + "\n");
  EXPECT_LT(compiled.peakRssKb, 400 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileFile, ::testing::ValuesIn(kAttacks), [](const auto& info) { return info.param.name; });

TEST(HostileFile, SymlinksThatStayInsideTheBookAreFollowed) {
  const HostileBook book("inside-link");
  fs::create_directories(book.book() / "shared");
  write(book.book() / "shared/root.yaml", "class: Root\nframes: 2\n");
  fs::remove(book.book() / "clips/root.yaml");
  // A relative target is resolved from the link's own folder, so from clips this leads to
  // book/shared/root.yaml. Frames 2 in the result shows that the linked text was read.
  fs::create_symlink("../shared/root.yaml", book.book() / "clips/root.yaml");
  const LoadResult r = loadBook(book.book().string(), makeRegistry());
  ASSERT_TRUE(r.book) << joined(r.errors);
  EXPECT_EQ(r.book->library.find("Root")->frames, 2);
}

// Sixteen files each within the per-file limit: the book's byte budget refuses the ones past it unread,
// and the lines stop at the limit with a count of the rest.
TEST(HostileBudget, ManyFilesEachUnderTheirLimitStopAtTheBookBudgetAndTheErrorCap) {
  const HostileBook book("budget");
  const LoadLimits limits;
  // One repeat is 23 bytes, so the loop stops at 592674 repeats, 13631502 bytes, just over 13 MiB.
  // Each repeat has a frame count that is no number, which gives far more errors than the cap lets
  // through.
  std::string bad;
  while (bad.size() < (13u << 20)) bad += "class: C\nframes: x\n---\n";
  // Counting from 10 keeps the numbers at two digits, so the names f10 to f25 sort in the order
  // they were written.
  for (int i = 0; i < 16; ++i) write(book.book() / ("clips/f" + std::to_string(10 + i) + ".yaml"), bad);
  const auto run = test::runBounded([&] { return joined(loadBook(book.book().string(), makeRegistry()).errors); }, 60s);
  ASSERT_TRUE(run.finished);
  std::vector<std::string> lines;
  // Cuts the output at each newline: end is the newline found from at, and the next search starts
  // one past it. joined ends every line with a newline, so no tail is lost.
  for (std::size_t at = 0, end; (end = run.output.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.output.substr(at, end - at));
  // The one line over the cap is the closing count of errors left out.
  ASSERT_EQ(lines.size(), limits.maxErrors + 1);
  EXPECT_NE(lines.back().find(" more errors not shown"), std::string::npos) << lines.back();
  EXPECT_LT(run.peakRssKb, 1500 * 1024);
}

TEST(HostileBudget, TheBookByteBudgetIsCheckedBeforeReading) {
  const HostileBook book("bytes");
  const LoadLimits limits;
  for (int i = 0; i < 5; ++i) {
    write(book.book() / ("clips/s" + std::to_string(i) + ".yaml"), "");
    // Each file is exactly at the per-file limit, so it is their sum that must be refused. The
    // check below searches for the line of the fifth file among the others, since the first four
    // may give errors of their own.
    fs::resize_file(book.book() / ("clips/s" + std::to_string(i) + ".yaml"), limits.maxFileBytes);
  }
  const LoadResult r = loadBook(book.book().string(), makeRegistry());
  ASSERT_FALSE(r.book);
  const std::string over = "clips/s4.yaml:1:1: the book's files are larger than the limit of " +
                           std::to_string(limits.maxBookBytes) + " bytes in all";
  EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), over), r.errors.end()) << joined(r.errors);
}

TEST(HostileBudget, AHugeTextIsRefusedWithItsLine) {
  const HostileBook book("text");
  write(book.book() / "clips/root.yaml",
        "class: Root\nlayers:\n  - items:\n      - text: {value: \"" + std::string(10u << 20, 'a') + "\"}\n");
  const auto run = test::runBounded([&] { return joined(loadBook(book.book().string(), makeRegistry()).errors); }, 30s);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.output, "clips/root.yaml:4:9: the text has 10485760 characters, over the limit of " +
                            std::to_string(LoadLimits{}.maxTextChars) + "\n");
}

// Names from the book reach the terminal with their control characters written out.
TEST(HostileOutput, ControlCharactersInNamesAreEscaped) {
  const HostileBook book("escape");
  // The file name itself holds a newline, an escape and a bell. It defines Root as well, so the
  // duplicate error on root.yaml has to quote that name.
  write(book.book() / "clips/evil\n\x1b]0;PWNED\a.yaml", "class: Root\n");
  // The file holds a plain backslash and e; the control character appears only once YAML reads the
  // quoted key.
  write(book.book() / "clips/b.yaml", "class: B\n\"\\e[31m\": 1\n");
  std::ostringstream err;
  EXPECT_FALSE(loadBookOrReport(book.book().string(), makeRegistry(), err));
  EXPECT_EQ(err.str(),
            "clips/b.yaml:2:1: unknown key '\\x1b[31m' in class (class, kind, params, frames, labels, autoplay, narration, theme, layers)\n"
            "clips/root.yaml:1:1: class 'Root' is already defined at clips/evil\\n\\x1b]0;PWNED\\x07.yaml:1:1\n");
}

}  // namespace
}  // namespace ebook
