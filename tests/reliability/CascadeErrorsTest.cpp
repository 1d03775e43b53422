/*
 * Writes small books to a scratch folder, loads them and checks how few error lines one mistake in
 * a shared class file yields, and what the first of them says. Generated YAML gives a root class
 * and the parts it places; a Slip pairs one spoiled version of the parts with the advice expected
 * for it. A second test looks at which classes are listed as unloaded after a syntax error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

constexpr int kParts = 14;

// A root that uses fourteen classes of another file, each class with items on many frames: one mistake
// in that file used to give a line for every use and every frame.
std::string rootYaml() {
  std::string out = "class: Root\nlayers:\n  - items:\n";
  for (int i = 1; i <= kParts; ++i) out += "      - {clip: Part" + std::to_string(i) + "}\n";
  return out;
}

// Frames and fill go in as raw YAML text, so a caller can spoil the quoting or the tag of either.
// The loop puts items on frames 10, 20 and so on to 180, eighteen in a class, and the closing ---
// lets the results be joined into one stream of documents.
std::string partYaml(int i, const std::string& frames = "188", const std::string& fill = "\"#ffd23f\"") {
  std::string out = "class: Part" + std::to_string(i) + "\nframes: " + frames + "\nlayers:\n  - items:\n";
  for (int f = 10; f <= 180; f += 10)
    out += "      - {rect: {w: 4, h: 4, fill: " + fill + "}, frames: " + std::to_string(f) + "}\n";
  return out + "---\n";
}

struct Slip {
  std::string name;
  std::string partsYaml;
  std::string hint;  // what the first line must say
};

std::vector<Slip> slips() {
  std::string good;
  for (int i = 1; i <= kParts; ++i) good += partYaml(i);
  std::string colour = partYaml(1);
  // Only Part3 loses its quotes: the # follows a space, so YAML drops the rest of that line, both
  // closing braces included.
  for (int i = 2; i <= kParts; ++i) colour += partYaml(i, "188", i == 3 ? "#ffd23f" : "\"#ffd23f\"");
  std::string quoted = partYaml(1, "\"188\"");
  std::string typed = partYaml(1, "!!int \"188\"");
  for (int i = 2; i <= kParts; ++i) quoted += partYaml(i), typed += partYaml(i);
  // Half of the good text ends just inside Part8: seven whole classes and the letters "cl" remain,
  // while the root still uses all fourteen.
  return {
      {"UnquotedColourInAFlowMapping", colour, "#ffd23f starts a comment: quote the colour"},
      {"TruncatedFile", good.substr(0, good.size() / 2), "clips/parts.yaml:"},
      {"QuotedNumber", quoted, "'frames' must be a whole number: \"188\" is quoted: write 188"},
      {"TypedNumber", typed, "'frames' must be a whole number: write 188, without a tag or quotes"},
  };
}

class CascadeOfOneSlip : public ::testing::TestWithParam<Slip> {};

void PrintTo(const Slip& s, std::ostream* os) { *os << s.name; }

TEST_P(CascadeOfOneSlip, GivesAtMostTwoLinesTheFirstSayingWhatToWrite) {
  const fs::path dir = fs::temp_directory_path() / ("cascade-" + GetParam().name + "-" + std::to_string(::getpid()));
  fs::create_directories(dir / "clips");
  std::ofstream(dir / "book.yaml") << "root: Root\n";
  std::ofstream(dir / "clips/a-root.yaml") << rootYaml();
  std::ofstream(dir / "clips/parts.yaml") << GetParam().partsYaml;
  const LoadResult r = loadBook(dir.string(), makeRegistry());
  // The folder goes before the checks, as a failed ASSERT returns at once and would leave it
  // behind.
  fs::remove_all(dir);
  EXPECT_FALSE(r.book);
  ASSERT_GE(r.errors.size(), 1u);
  EXPECT_LE(r.errors.size(), 2u) << ::testing::PrintToString(r.errors);
  EXPECT_NE(r.errors[0].find(GetParam().hint), std::string::npos) << r.errors[0];
  EXPECT_EQ(r.errors[0].rfind("clips/parts.yaml:", 0), 0u) << r.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Slips, CascadeOfOneSlip, ::testing::ValuesIn(slips()), [](const auto& info) { return info.param.name; });

TEST(CascadeOfOneSlip, ClassesLostToASyntaxErrorAreKnownByItsLine) {
  const fs::path dir = fs::temp_directory_path() / ("cascade-lost-" + std::to_string(::getpid()));
  fs::create_directories(dir / "clips");
  std::ofstream(dir / "book.yaml") << "root: Root\n";
  std::ofstream(dir / "clips/a-root.yaml") << rootYaml();
  // Part2's bracket is still open when Part3 begins, so the error takes Part3 with it, while Part1
  // is already complete.
  std::ofstream(dir / "clips/parts.yaml") << partYaml(1) + "class: Part2\nlayers: [\n" + partYaml(3);
  const LoadResult r = loadBook(dir.string(), makeRegistry());
  fs::remove_all(dir);
  ASSERT_TRUE(r.unloaded.count("Part3"));
  EXPECT_EQ(r.unloaded.at("Part3").rfind("not loaded because of the error at clips/parts.yaml:", 0), 0u);
  EXPECT_FALSE(r.unloaded.count("Part1"));
}

}  // namespace
}  // namespace ebook
