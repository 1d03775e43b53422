#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/CompiledBook.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;

void expectSameBook(const Book& a, const Book& b) {
  EXPECT_EQ(a.dir, b.dir);
  EXPECT_EQ(a.info, b.info);
  EXPECT_EQ(a.infoPos, b.infoPos);
  ASSERT_EQ(a.library.all().size(), b.library.all().size());
  for (const auto& [name, cls] : a.library.all()) {
    const ClipClass* other = b.library.find(name);
    ASSERT_NE(other, nullptr) << name;
    EXPECT_TRUE(*cls == *other) << "class " << name << " differs";
  }
}

// Every key of the format and every kind of item is in the sample book.
TEST(CompiledBook, GivesBackTheSampleBookExactly) {
  const std::string dir = std::string(EBOOK_SOURCE_DIR) + "/book";
  const LoadResult loaded = loadBook(dir, makeRegistry());
  ASSERT_TRUE(loaded.book);
  const auto hash = CompiledBook::sourceHash(dir);
  ASSERT_TRUE(hash);
  const auto decoded = CompiledBook::decode(CompiledBook::encode(*loaded.book, *hash), *hash, dir);
  ASSERT_TRUE(decoded);
  expectSameBook(*loaded.book, *decoded);
}

struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
};

class DamagedForm : public testing::TestWithParam<Damage> {};

TEST_P(DamagedForm, IsRefused) {
  const std::string dir = std::string(EBOOK_SOURCE_DIR) + "/tests/fixtures/shell-book";
  const LoadResult loaded = loadBook(dir, makeRegistry());
  ASSERT_TRUE(loaded.book);
  std::string bytes = CompiledBook::encode(*loaded.book, 42);
  ASSERT_TRUE(CompiledBook::decode(bytes, 42, dir));
  GetParam().apply(bytes);
  EXPECT_FALSE(CompiledBook::decode(bytes, 42, dir));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedForm,
    testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                    Damage{"cut_in_the_header", [](std::string& b) { b.resize(10); }},
                    Damage{"cut_in_the_classes", [](std::string& b) { b.resize(b.size() * 2 / 3); }},
                    Damage{"one_byte_more", [](std::string& b) { b.push_back('x'); }},
                    Damage{"a_byte_changed", [](std::string& b) { b[b.size() / 2] ^= 0x20; }},
                    Damage{"other_magic", [](std::string& b) { b[0] = 'X'; }},
                    Damage{"other_sources", [](std::string& b) { b[24] ^= 1; }},
                    Damage{"text_instead", [](std::string& b) { b = "class: Root\n"; }}),
    [](const auto& info) { return std::string(info.param.name); });

class CompiledBookFolder : public testing::Test {
 public:
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("ebook-compiled-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(dir_ / "clips");
    write("book.yaml", "root: Root\n");
    write("clips/a.yaml", "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf, name: leaf_mc}\n");
    write("clips/b.yaml", "class: Leaf\n");
    cache_ = dir_ / "cache" / "book.bin";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::optional<Book> load() {
    errors_.str("");
    return loadBookCompiled(dir_.string(), cache_, ClipRegistry{}, errors_);
  }

  fs::path dir_;
  fs::path cache_;
  std::ostringstream errors_;
};

TEST_F(CompiledBookFolder, TheSecondStartReadsTheFormTheFirstWrote) {
  const auto first = load();
  ASSERT_TRUE(first);
  ASSERT_TRUE(fs::exists(cache_));
  // The form is what the second start reads: a form that differs from the YAML, and holds, is taken.
  Book changed = *first;
  changed.info.title = "from the form";
  write("cache/book.bin", CompiledBook::encode(changed, *CompiledBook::sourceHash(dir_)));
  const auto second = load();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->info.title, "from the form");
}

struct Edit {
  const char* name;
  std::function<void(CompiledBookFolder&, const fs::path& dir)> apply;
  const char* newClass;  // a class the edited book has, or empty when the edit removed one
};

class EditedSources : public CompiledBookFolder, public testing::WithParamInterface<Edit> {};

TEST_P(EditedSources, WinOverTheForm) {
  ASSERT_TRUE(load());
  GetParam().apply(*this, dir_);
  const auto edited = load();
  ASSERT_TRUE(edited) << errors_.str();
  const LoadResult fresh = loadBook(dir_.string(), ClipRegistry{});
  ASSERT_TRUE(fresh.book);
  expectSameBook(*fresh.book, *edited);
  if (*GetParam().newClass) {
    EXPECT_TRUE(edited->library.find(GetParam().newClass));
  }
  const auto again = load();  // from the form written after the edit
  ASSERT_TRUE(again);
  expectSameBook(*fresh.book, *again);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditedSources,
    testing::Values(
        Edit{"a_file_changed", [](auto& t, auto&) { t.write("clips/b.yaml", "class: Leaf\nframes: 3\n"); }, "Leaf"},
        Edit{"a_file_added", [](auto& t, auto&) { t.write("clips/c.yaml", "class: Stem\n"); }, "Stem"},
        Edit{"a_file_renamed",
             [](auto&, const fs::path& d) { fs::rename(d / "clips/b.yaml", d / "clips/0.yaml"); }, "Leaf"},
        Edit{"a_file_removed",
             [](auto& t, const fs::path& d) {
               t.write("clips/a.yaml", "class: Root\n");
               fs::remove(d / "clips/b.yaml");
             },
             ""},
        Edit{"book_yaml_changed", [](auto& t, auto&) { t.write("book.yaml", "root: Root\nfps: 30\n"); }, "Root"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompiledBookFolder, ABrokenEditIsReportedThoughAFormOfTheGoodBookExists) {
  ASSERT_TRUE(load());
  write("clips/b.yaml", "class: Leaf\nframes: many\n");
  EXPECT_FALSE(load());
  EXPECT_NE(errors_.str().find("clips/b.yaml:2:"), std::string::npos) << errors_.str();
}

TEST_F(CompiledBookFolder, ADamagedOrUnwritableFormOnlyCostsTheYamlLoad) {
  ASSERT_TRUE(load());
  write("cache/book.bin", "garbage");
  const auto fromYaml = load();
  ASSERT_TRUE(fromYaml);
  EXPECT_TRUE(fromYaml->library.find("Leaf"));
  cache_ = dir_ / "clips" / "b.yaml" / "book.bin";  // a folder that cannot be made
  ASSERT_TRUE(load());
  EXPECT_EQ(errors_.str(), "");
}

}  // namespace
}  // namespace ebook
