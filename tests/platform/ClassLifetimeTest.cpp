#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ClassFootprint.hpp"
#include "platform/Clip.hpp"
#include "platform/CompiledBook.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/ShapeNode.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;

// A book read from its compiled form, whose classes the library may let go of: Root shows Leaf, and
// on its second frame Later, which takes its own accent colour and shows Leaf too.
class ClassLifetime : public testing::Test {
 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("ebook-lifetime-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(dir_ / "clips");
    write("book.yaml", "root: Root\ntheme: {accent: \"#102030\"}\n");
    write("clips/a.yaml",
          "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf}\n      - {frames: 2, clip: Later}\n");
    write("clips/b.yaml", "class: Leaf\nlayers:\n  - items:\n      - {rect: {w: 10, h: 10, fill: \"@accent\"}}\n");
    write("clips/c.yaml", "class: Later\ntheme: {accent: \"#405060\"}\nlayers:\n  - items:\n      - {clip: Leaf}\n");
    cache_ = dir_ / "cache" / "book.bin";
    ASSERT_TRUE(load()) << "writes the form";
    book_ = load();
    ASSERT_TRUE(book_);
    ASSERT_EQ(book_->library.readCount(), 2u) << "from the form: Root and Leaf";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::optional<Book> load() { return loadBookCompiled(dir_.string(), cache_, ClipRegistry{}, errors_); }
  const ClipLibrary& library() { return book_->library; }

  fs::path dir_;
  fs::path cache_;
  std::ostringstream errors_;
  std::optional<Book> book_;
};

TEST_F(ClassLifetime, AClassNothingHoldsIsLetGoAndReadAgainWhenFound) {
  const ClipClass before = *library().find("Later");
  EXPECT_GT(library().letGo(0), classFootprint(before));
  EXPECT_EQ(library().readCount(), 0u);
  EXPECT_EQ(library().size(), 3u);
  EXPECT_TRUE(library().contains("Later"));
  const ClipClass* again = library().find("Later");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(*again, before);
  EXPECT_EQ(library().readCount(), 2u) << "Later with the Leaf of its first frame";
}

TEST_F(ClassLifetime, AHeldClassIsKept) {
  const auto later = library().hold("Later");
  ASSERT_TRUE(later);
  library().letGo(0);
  EXPECT_EQ(library().readCount(), 1u);
  EXPECT_EQ(library().find("Later"), later.get());
}

TEST_F(ClassLifetime, TheClassesFoundLastAreKeptWithinTheBudget) {
  library().find("Leaf");
  const std::size_t later = classFootprint(*library().find("Later"));
  const std::size_t leaf = classFootprint(*library().find("Leaf"));
  library().letGo(later + leaf);
  EXPECT_EQ(library().readCount(), 2u) << "Root, found first, goes";
  library().find("Later");
  library().letGo(later + leaf - 1);
  EXPECT_EQ(library().readCount(), 1u) << "Later, found last, stays; the rest does not fit";
  library().letGo(later - 1);
  EXPECT_EQ(library().readCount(), 0u);
}

// The form changed under the running book before a class was read again: the class is refused, as at
// its first reading, with one line, and the form goes.
TEST_F(ClassLifetime, AClassDamagedBeforeItIsReadAgainIsLeftOut) {
  ASSERT_TRUE(library().find("Later"));
  library().letGo(0);
  std::ifstream in(cache_, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::size_t later = bytes.find("Later", bytes.find("Later") + 1);
  ASSERT_NE(later, std::string::npos);
  bytes[later + 2] ^= 0x20;
  std::ofstream(cache_, std::ios::binary | std::ios::in | std::ios::out) << bytes;  // in place: the open file
  testing::internal::CaptureStderr();
  EXPECT_EQ(library().find("Later"), nullptr);
  EXPECT_EQ(library().find("Later"), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("class 'Later' of the compiled book is damaged"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  EXPECT_FALSE(fs::exists(cache_));
  EXPECT_TRUE(library().find("Leaf"));
}

// A clip keeps its class, and the colours its class gives, however often the library lets go.
TEST_F(ClassLifetime, AClipHoldsItsClassAndItsColoursComeBackWithIt) {
  ScriptedSession s(*book_, ClipRegistry{});
  Clip& root = s.start();
  root.showFrame(2);
  // The fill of Later's Leaf's square, in Later's accent.
  const auto accentOf = [&]() -> std::optional<Color> {
    const std::vector<std::string> later = s.findClass("Later");
    if (later.size() != 1) return std::nullopt;
    const Node& square = *s.get(later.front()).children().front()->children().front();
    return static_cast<const ShapeNode&>(square).spec().paint.fill;
  };
  // One palette for Later's clips, however often the class is read: not one more at each reading.
  const auto paletteOf = [&]() { return s.get(s.findClass("Later").front()).ownPalette(); };
  const auto accent = accentOf();
  ASSERT_TRUE(accent);
  EXPECT_EQ(accent->b, Color::parse("#405060")->b);
  const Palette* palette = paletteOf();
  library().letGo(0);
  EXPECT_EQ(library().readCount(), 3u) << "every class is shown";
  EXPECT_EQ(root.clipClass().name, "Root");
  root.showFrame(1);
  library().letGo(0);
  EXPECT_EQ(library().readCount(), 2u) << "Later no longer shown";
  root.showFrame(2);
  EXPECT_EQ(accentOf(), accent);
  EXPECT_EQ(paletteOf(), palette);
}

}  // namespace
}  // namespace ebook
