/*
 * Damages, forges or replaces the compiled form of a small book and checks that a start still
 * gives the book of the YAML. The fixture writes the book and names the cache path; start() loads
 * through the cache in a bounded child and turns the result into one comparable line. The
 * parameterised tests first make an honest cache, then spoil it and start again. The rest look at
 * links planted in the cache folder, old temporary files, the folder's owner and the source hash.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cmath>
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

// A book and its cache folder, for the cache file to be damaged, forged or replaced.
class HostileCache : public testing::Test {
 public:
  // Both paths are public, like write and read, because the damage lambdas work on the fixture
  // from outside its class.
  fs::path dir_;
  fs::path cache_;

  void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // A file that is missing or cannot be opened reads as an empty string.
  std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 protected:
  // The folder name holds the process id and the test name, so tests running side by side do not
  // share a cache. For a parameterised test the name contains a slash, which makes the path one
  // folder deeper; create_directories makes the whole chain.
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("hostile-cache-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "book/clips");
    write(dir_ / "book/book.yaml", "root: Root\nfps: 24\n");
    // The forgeries index layers[0].items[0] of Root and look up Leaf by name, so this book must
    // keep that item and both classes.
    write(dir_ / "book/clips/a.yaml", "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf, name: leaf_mc}\n");
    write(dir_ / "book/clips/b.yaml", "class: Leaf\n");
    // Only the path is set here; neither the file nor its folder exists until a test or a start
    // makes them.
    cache_ = dir_ / "cache/ebook/book.bin";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string book() const { return (dir_ / "book").string(); }
  // What a start gives, in a child with a deadline: the book's fps and frames of Root, or "none".
  test::BoundedRun start() {
    return test::runBounded([&] {
      std::ostringstream err;
      const auto b = loadBookCompiled(book(), cache_, makeRegistry(), err);
      if (!b) return "none: " + err.str();
      std::ostringstream out;
      out << b->info.fps << " " << b->library.find("Root")->frames << " " << b->info.title;
      return out.str();
    }, 20s);
  }
};

struct Damage {
  std::string name;
  std::function<void(HostileCache&)> apply;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Each damage expects a cache file that is already there. Those that put something else in its
// place remove it first, as the name must be free for a folder, FIFO or link.
const std::vector<Damage> kDamages = {
    {"Folder", [](HostileCache& c) { fs::remove(c.cache_), fs::create_directories(c.cache_ / "inside"); }},
    {"Fifo", [](HostileCache& c) { fs::remove(c.cache_), ::mkfifo(c.cache_.c_str(), 0600); }},
    {"LinkToDevZero", [](HostileCache& c) { fs::remove(c.cache_), fs::create_symlink("/dev/zero", c.cache_); }},
    {"Empty", [](HostileCache& c) { c.write(c.cache_, ""); }},
    {"RandomBytes", [](HostileCache& c) { c.write(c.cache_, std::string(4096, '\x5a')); }},
    {"Truncated", [](HostileCache& c) { c.write(c.cache_, c.read(c.cache_).substr(0, 200)); }},
    {"SparseGigabyte", [](HostileCache& c) { fs::resize_file(c.cache_, std::uintmax_t(1) << 30); }},
    {"WritableByOthers", [](HostileCache& c) { ::chmod(c.cache_.c_str(), 0666); }},
};

// HostileCache is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DamagedCache : public HostileCache, public testing::WithParamInterface<Damage> {};

// Whatever is found at the cache's name, the start ends quickly with the book of the YAML.
TEST_P(DamagedCache, FallsBackToTheYamlInBoundedTimeAndMemory) {
  // The first start writes the cache that the damage is then applied to, and shows that the book
  // loads before anything is spoiled.
  ASSERT_EQ(start().output, "24 2 e-book");
  GetParam().apply(*this);
  const auto run = start();
  ASSERT_TRUE(run.finished) << "the start hung or crashed";
  EXPECT_EQ(run.output, "24 2 e-book");
  EXPECT_LT(run.peakRssKb, 400 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCache, testing::ValuesIn(kDamages), [](const auto& i) { return i.param.name; });

struct Forgery {
  std::string name;
  std::function<void(Book&)> apply;
};
void PrintTo(const Forgery& f, std::ostream* os) { *os << f.name; }

// The library hands out const classes, so the cast is what lets a forgery edit one in place. Root
// must be in the book, as the result of find is used unchecked.
ClipClass& rootOf(Book& b) { return const_cast<ClipClass&>(*b.library.find("Root")); }

const std::vector<Forgery> kForgeries = {
    {"HugeFps", [](Book& b) { b.info.fps = 1e300; }},
    {"TinyFps", [](Book& b) { b.info.fps = 1e-300; }},
    {"NanStage", [](Book& b) { b.info.width = std::nan(""); }},
    {"ZeroStage", [](Book& b) { b.info.height = 0; }},
    {"HugeStage", [](Book& b) { b.info.width = 1e300; }},
    {"UnknownRoot", [](Book& b) { b.info.rootClass = "Nope"; }},
    {"FramesZero", [](Book& b) { rootOf(b).frames = 0; }},
    {"AlphaOverOne", [](Book& b) { rootOf(b).layers[0].items[0].transform.alpha = 5; }},
    {"ImageOutsideTheBook", [](Book& b) { rootOf(b).layers[0].items[0].content = ImageSpec{"/etc/passwd", {}}; }},
    {"UnknownClassUsed", [](Book& b) { rootOf(b).layers[0].items[0].content = ClipRef{"Ghost"}; }},
    {"SpanPastTheEnd", [](Book& b) { rootOf(b).layers[0].items[0].last = 99; }},
    {"ColourOfANegativeThemeSlot",
     [](Book& b) {
       ShapeSpec shape;
       // The last value is the theme slot, here a negative index.
       shape.paint.fill = Color{0, 0, 0, 1, -3};
       rootOf(b).layers[0].items[0].content = shape;
     }},
    {"ColourOfAThemeSlotTheBookLacks",
     [](Book& b) {
       ShapeSpec shape;
       // The book's YAML defines no theme colours, so slot 1 points at nothing.
       shape.paint.fill = Color{0, 0, 0, 1, 1};
       rootOf(b).layers[0].items[0].content = shape;
     }},
    {"ThemeOverrideOfASlotTheBookLacks", [](Book& b) { rootOf(b).theme.push_back({4, Color{}}); }},
    {"ThemeColourThatIsItselfASlot", [](Book& b) { b.info.theme.push_back({"ink", Color{0, 0, 0, 1, 1}}); }},
    {"UnknownKind", [](Book& b) { rootOf(b).kind = "no-such-kind"; }},
    {"LoopOfFirstFrames",
     [](Book& b) {
       // Root already places Leaf, so placing Root in Leaf closes the circle Root, Leaf, Root on
       // their first frames, and building it would have no end.
       Placement root;
       root.content = ClipRef{"Root"};
       const_cast<ClipClass&>(*b.library.find("Leaf")).layers.push_back({"", {root}});
     }},
};

class ForgedCache : public HostileCache, public testing::WithParamInterface<Forgery> {};

// A form rewritten with a value the loader would refuse, its hashes fixed up, is refused too.
TEST_P(ForgedCache, IsRefusedAndTheYamlIsLoaded) {
  std::ostringstream err;
  // The call needs this->, since inside its own initialiser the name book already means the new
  // variable.
  auto book = loadBookCompiled(this->book(), cache_, makeRegistry(), err);
  ASSERT_TRUE(book);
  // The honest bytes are kept before the forged ones replace them, for the comparison at the end.
  const std::string honest = read(cache_);
  GetParam().apply(*book);
  // Encoding with the true hash of the sources makes the form look up to date, so only its changed
  // value can give it away.
  const std::string forged = CompiledBook::encode(*book, *CompiledBook::sourceHash(this->book()));
  // Had the forgery left the bytes as they were, the checks below would pass without testing
  // anything.
  ASSERT_NE(forged, honest);
  write(cache_, forged);
  const auto run = start();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.output, "24 2 e-book");
  // Getting the same bytes back also relies on encode giving equal output for an equal book.
  EXPECT_EQ(read(cache_), honest) << "the forged form was taken instead of being made again from the YAML";
}

INSTANTIATE_TEST_SUITE_P(Forgeries, ForgedCache, testing::ValuesIn(kForgeries), [](const auto& i) { return i.param.name; });

TEST_F(HostileCache, IsWrittenPrivatelyAndNeverThroughAPlantedLink) {
  fs::create_directories(cache_.parent_path());
  write(dir_ / "victim", "precious");
  // The old temporary names, and the cache's own name, as links to the victim.
  for (const std::string& name : {"book.bin." + std::to_string(::getpid()) + ".tmp", std::string("book.bin")})
    fs::create_symlink(dir_ / "victim", cache_.parent_path() / name);
  ASSERT_EQ(start().output, "24 2 e-book");
  EXPECT_EQ(read(dir_ / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(cache_));
  // The mask leaves just the permission bits: 0600 for the file, and 0700 for the folder, although
  // the folder was made here with default permissions.
  EXPECT_EQ(fs::status(cache_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(cache_.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(HostileCache, StaleTemporariesAreSweptAndFreshOnesKept) {
  fs::create_directories(cache_.parent_path());
  const fs::path stale = cache_.parent_path() / "book.bin.0123456789abcdef.tmp";
  const fs::path fresh = cache_.parent_path() / "book.bin.fedcba9876543210.tmp";
  write(stale, "half");
  write(fresh, "half");
  // Zero for both times dates the stale file to 1970, while the fresh one keeps the moment it was
  // written.
  const utimbuf old{0, 0};
  ::utime(stale.c_str(), &old);
  ASSERT_EQ(start().output, "24 2 e-book");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
}

TEST_F(HostileCache, AFolderOfAnotherUserIsNotUsed) {
  // Giving a folder to another user takes root's rights, so other users skip the test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to hand the folder to another user";
  fs::create_directories(cache_.parent_path());
  ASSERT_EQ(::chown(cache_.parent_path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(start().output, "24 2 e-book");
  EXPECT_FALSE(fs::exists(cache_));
}

// The hash binds the form to the book's folder: a copy of the book elsewhere does not take it.
TEST_F(HostileCache, AFormIsBoundToItsBooksFolder) {
  // The copy has the same names and bytes, so a hash of the contents alone would be equal.
  fs::copy(dir_ / "book", dir_ / "copy", fs::copy_options::recursive);
  EXPECT_NE(CompiledBook::sourceHash(dir_ / "book"), CompiledBook::sourceHash(dir_ / "copy"));
}

}  // namespace
}  // namespace ebook
