/*
 * Checks that a book encoded to its compiled form comes back equal, and that the form is used only
 * while it fits its sources. The direct tests pass bytes through encode and decode; the folder
 * tests run loadBookCompiled on a small YAML book in a temporary folder, where one load leaves the
 * form that the next may read. Between loads they edit the sources or the form, then compare the
 * result with a plain YAML load. The last group watches which classes are read at the start and
 * which wait until they are found.
 */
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

// Equal library sizes, together with each name of `a` being found in `b`, mean that neither book
// has a class the other lacks. A failed ASSERT leaves this helper only, so the calling test goes
// on.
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
  // The same hash goes into the form and into the check; decode refuses a form made for another
  // hash.
  const auto decoded = CompiledBook::decode(CompiledBook::encode(*loaded.book, *hash), *hash, dir);
  ASSERT_TRUE(decoded);
  expectSameBook(*loaded.book, *decoded);
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. `apply` changes the encoded bytes in place.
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
  // The untouched bytes must decode first. Otherwise a refusal below could come from a bad
  // encoding and not from the damage.
  ASSERT_TRUE(CompiledBook::decode(bytes, 42, dir));
  GetParam().apply(bytes);
  EXPECT_FALSE(CompiledBook::decode(bytes, 42, dir));
}

// The cases cover wrong lengths, both shorter and longer, and wrong contents at an unchanged
// length. For the cut in the classes the size is multiplied before it is divided, so 900 bytes
// become 600.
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

// Gives each test its own book folder, named by process id and test name so that parallel runs do
// not share files. The form lives in a `cache` subfolder that SetUp does not create: the first
// load has to make it.
class CompiledBookFolder : public testing::Test {
 public:
  // Public because the edits in the parameter list call it from outside the class. The stream is a
  // temporary, closed at the end of the statement, so the text is on disk before a following load.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("ebook-compiled-" + std::to_string(getpid()) + "-" + name);
    // Makes the missing parents too, which a parameterized test needs: its name contains a slash
    // and so adds a folder level.
    fs::create_directories(dir_ / "clips");
    write("book.yaml", "root: Root\n");
    write("clips/a.yaml", "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf, name: leaf_mc}\n");
    write("clips/b.yaml", "class: Leaf\n");
    cache_ = dir_ / "cache" / "book.bin";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::optional<Book> load() {
    // Emptied first, so that a test sees the messages of its latest load alone.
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
  // Encoded with the hash of the unchanged sources, so the form is accepted. The title stands in
  // no YAML file, and finding it after the load proves where the book came from.
  write("cache/book.bin", CompiledBook::encode(changed, *CompiledBook::sourceHash(dir_)));
  const auto second = load();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->info.title, "from the form");
}

// A load from YAML hashes the bytes it read; a start judging the form hashes the files alone: the same.
TEST_F(CompiledBookFolder, TheFormALoadWritesCarriesTheHashOfItsSources) {
  const LoadResult loaded = loadBook(dir_.string(), ClipRegistry{});
  ASSERT_TRUE(loaded.book);
  EXPECT_EQ(loaded.sourceHash, CompiledBook::sourceHash(dir_));
  ASSERT_TRUE(load());
  std::ifstream in(cache_, std::ios::binary);
  const std::string form{std::istreambuf_iterator<char>(in), {}};
  // Decoding with a hash taken after the form was written also shows that the new cache file does
  // not count as a source.
  EXPECT_TRUE(CompiledBook::decode(form, *CompiledBook::sourceHash(dir_), dir_.string()));
  write("clips/b.yaml", "class: Leaf\nframes: 3\n");
  EXPECT_NE(loadBook(dir_.string(), ClipRegistry{}).sourceHash, loaded.sourceHash);
}

struct Edit {
  const char* name;
  // Gets the fixture for writing files and the book folder for renaming or removing them.
  std::function<void(CompiledBookFolder&, const fs::path& dir)> apply;
  const char* newClass;  // a class the edited book has, or empty when the edit removed one
};

// CompiledBookFolder is already a testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class EditedSources : public CompiledBookFolder, public testing::WithParamInterface<Edit> {};

// The first load leaves a form of the old sources, which the edit makes stale. The load after it
// must equal a plain YAML load, and so must the one after that, which finds the rewritten form.
TEST_P(EditedSources, WinOverTheForm) {
  ASSERT_TRUE(load());
  GetParam().apply(*this, dir_);
  const auto edited = load();
  ASSERT_TRUE(edited) << errors_.str();
  const LoadResult fresh = loadBook(dir_.string(), ClipRegistry{});
  ASSERT_TRUE(fresh.book);
  expectSameBook(*fresh.book, *edited);
  // Looks at the first character, so an edit that adds no class gives an empty string, not a null
  // pointer.
  if (*GetParam().newClass) {
    EXPECT_TRUE(edited->library.find(GetParam().newClass));
  }
  const auto again = load();  // from the form written after the edit
  ASSERT_TRUE(again);
  expectSameBook(*fresh.book, *again);
}

// The rename leaves each file's text as it was, so a hash of the contents in no particular order
// could miss it. The removal first rewrites Root without its Leaf, because a clip naming a class
// that is gone would spoil the edited book.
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
  // b.yaml is a regular file, so no folder can be made at that path. The book must still load,
  // without an error message.
  cache_ = dir_ / "clips" / "b.yaml" / "book.bin";  // a folder that cannot be made
  ASSERT_TRUE(load());
  EXPECT_EQ(errors_.str(), "");
}

// A book whose class `Later` is on no first frame, beside a form of it in a cache folder.
class FormReadOnDemand : public CompiledBookFolder {
 protected:
  void SetUp() override {
    // The base makes the folder and the two-class book; Root is then rewritten to show Later on
    // frame 2 only. The load comes last so that the form matches the final files.
    CompiledBookFolder::SetUp();
    write("clips/c.yaml", "class: Later\nlayers:\n  - items:\n      - {clip: Leaf}\n");
    write("clips/a.yaml",
          "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf, name: leaf_mc}\n"
          "      - {frames: 2, clip: Later}\n");
    ASSERT_TRUE(load());
  }
  // Binary mode keeps the bytes exactly as stored, which the hashes depend on.
  std::string form() {
    std::ifstream in(cache_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The form with `cls` changed in it, its hashes made to hold again, as a forger would.
  void forge(const std::string& cls, const std::function<void(ClipClass&)>& change) {
    // Goes through a decoded book rather than patching bytes: the classes are copied into an empty
    // library with `cls` exchanged, and encoding computes fresh hashes over the result. What then
    // refuses the form is a check on its meaning, not on its bytes.
    auto book = CompiledBook::decode(form(), *CompiledBook::sourceHash(dir_), dir_.string());
    ASSERT_TRUE(book);
    ClipClass edited = *book->library.find(cls);
    change(edited);
    Book forged{book->dir, book->info, {}, book->infoPos};
    for (const auto& [name, c] : book->library.all()) forged.library.add(name == cls ? edited : *c);
    write("cache/book.bin", CompiledBook::encode(forged, *CompiledBook::sourceHash(dir_)));
  }
  // Sets nothing but the content, leaving the placement's frames at their default, which the loop
  // tests rely on to include frame 1.
  void containOnFirstFrame(ClipClass& cls, const std::string& inner) {
    Placement p;
    p.content = ClipRef{inner};
    cls.layers.push_back({"", {p}});
  }
};

TEST_F(FormReadOnDemand, AStartReadsOnlyTheFirstFrameAndTheRestWhenFound) {
  const auto book = load();
  ASSERT_TRUE(book);
  EXPECT_EQ(book->library.size(), 3u);
  EXPECT_EQ(book->library.readCount(), 2u) << "Root and the Leaf of its first frame";
  EXPECT_TRUE(book->library.contains("Later"));
  // contains() answers without reading the class, so the count stays at 2; find() is what raises
  // it to 3.
  EXPECT_EQ(book->library.readCount(), 2u);
  ASSERT_TRUE(book->library.find("Later"));
  EXPECT_EQ(book->library.readCount(), 3u);
  const LoadResult fresh = loadBook(dir_.string(), ClipRegistry{});
  ASSERT_TRUE(fresh.book);
  expectSameBook(*fresh.book, *load());
}

TEST_F(FormReadOnDemand, AClassDamagedOffTheFirstFrameIsLeftOutAndTheFormRemoved) {
  std::string bytes = form();
  // The name stands first in the head's list of classes, then first in the class's own bytes.
  const std::size_t later = bytes.find("Later", bytes.find("Later") + 1);
  ASSERT_NE(later, std::string::npos);
  // Flips one bit of the third letter, so the class's own bytes say `LaTer`. The length and the
  // list in the head stay as they were.
  bytes[later + 2] ^= 0x20;
  write("cache/book.bin", bytes);
  const auto book = load();
  ASSERT_TRUE(book) << "the first frame holds, so the form is taken";
  testing::internal::CaptureStderr();
  EXPECT_EQ(book->library.find("Later"), nullptr);
  // The second search must neither read the class again nor repeat the message, as the one-line
  // check below shows.
  EXPECT_EQ(book->library.find("Later"), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("class 'Later' of the compiled book is damaged"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  EXPECT_FALSE(fs::exists(cache_));
  EXPECT_EQ(book->library.all().size(), 2u);
  const auto next = load();  // from the YAML, which writes the form again
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->library.find("Later"));
  EXPECT_TRUE(fs::exists(cache_));
}

// A forged loop of first frames would build clips without end; the class that closes it is refused.
TEST_F(FormReadOnDemand, AForgedLoopOfFirstFramesIsRefused) {
  // Later already shows Leaf on its first frame, so putting Later into Leaf closes the ring, and
  // Root's first frame leads into it.
  forge("Leaf", [&](ClipClass& leaf) { containOnFirstFrame(leaf, "Later"); });
  const auto book = load();
  ASSERT_TRUE(book) << "Root -> Leaf -> Later -> Leaf: the form is refused and the YAML read";
  // Leaf has no layers in the YAML but one in the forged form, so an empty list shows which of the
  // two was read.
  EXPECT_TRUE(book->library.find("Leaf")->layers.empty());
}

TEST_F(FormReadOnDemand, AForgedLoopOffTheFirstFrameIsLeftOutWhenFound) {
  // Later contains itself, but Root reaches it on frame 2 only. The load therefore takes the form,
  // and the loop comes to light when the class is looked up.
  forge("Later", [&](ClipClass& later) { containOnFirstFrame(later, "Later"); });
  const auto book = load();
  ASSERT_TRUE(book);
  testing::internal::CaptureStderr();
  EXPECT_EQ(book->library.find("Later"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("class 'Later'"), std::string::npos);
  EXPECT_TRUE(book->library.find("Leaf"));
}

}  // namespace
}  // namespace ebook
