/*
 * Compares the numbers a book reads with those of std::from_chars, bit for bit, over chosen edge
 * cases and 20000 generated decimals. A separate list holds texts that must not read as numbers at
 * all.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/YamlDocument.hpp"
#include "platform/YamlReader.hpp"

namespace ebook {
namespace {

// The number `text` reads as in a book, or nothing when it is not one.
std::optional<double> bookNumber(const std::string& text) {
  std::vector<std::string> errors;
  // The text becomes the value of a one-key mapping, so it passes through the YAML reading as a
  // number in a book would.
  const YamlDocument doc = YamlDocument::parse("n: " + text + "\n", "a.yaml", {}, errors);
  if (doc.roots().empty()) return std::nullopt;  // not even YAML
  const std::string file = "a.yaml";
  YamlReader in(doc, file);
  double value = 0;
  // A mapping's children alternate key and value, so child 0 is "n" and child 1 the number.
  if (!in.number(doc.child(doc.node(doc.roots()[0]), 1), "n", value)) return std::nullopt;
  return value;
}

std::optional<double> fromChars(std::string text) {
  // from_chars takes a leading minus but no plus, so "+4" is handed over as "4".
  if (text[0] == '+') text.erase(0, 1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: for "1.2.3" from_chars stops after 1.2 and reports no error.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void expectSameBits(const std::string& text) {
  const auto mine = bookNumber(text), theirs = fromChars(text);
  ASSERT_EQ(mine.has_value(), theirs.has_value()) << text;
  if (mine) {
    // Compared as bits because 0.0 == -0.0 is true for doubles and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*mine), std::bit_cast<std::uint64_t>(*theirs)) << text;
  }
}

// Every number reads to the very double that from_chars gives, to the last bit and the sign of zero.
TEST(BookNumbers, ReadAsFromCharsReadsThem) {
  // 9007199254740993 is 2^53 + 1, which no double holds exactly, so it tests rounding.
  for (const char* text : {"0", "-0", "-0.0", "12", "+4", "-3", "2.5", "0.1", "0.3", "-40.25", "007", "1.000",
                           "123456789012345", "1234567890123456", "12345678.9012345", "0.000000000000001",
                           "9007199254740993", "1e3", "-3.5e2", "2.5E-3", ".5", "5.", "-.5", "-5."})
    expectSameBits(text);
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string digits = std::to_string(random() % 10'000'000'000'000'000ull).substr(0, 1 + random() % 17);
    const std::size_t point = random() % (digits.size() + 1);
    // A point goes in only between two digits; forms such as "5." and ".5" come from the list
    // above.
    if (point > 0 && point < digits.size()) digits.insert(point, ".");
    expectSameBits((random() % 2 ? "-" : "") + digits);
  }
}

TEST(BookNumbers, RefuseWhatIsNoPlainNumber) {
  // from_chars itself accepts "inf" and "nan", so these texts are checked for refusal directly
  // instead of being compared with it.
  for (const char* text : {"-x", ".", "1.2.3", "--5", "+-", "1-2", "inf", "nan", "0x10", "1,5", "\"12\""})
    EXPECT_FALSE(bookNumber(text)) << text;
}

}  // namespace
}  // namespace ebook
