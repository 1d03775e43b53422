/*
 * Holds the fast YAML reader to libyaml's results: whatever it accepts must give the same tree,
 * down to positions and styles, and it may decline a text instead. Both readings are printed as
 * indented text and compared, first over a table of small cases and then over the files of the
 * sample book. A further test reuses one document for several texts and checks that nothing of the
 * previous text remains.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/BookLoader.hpp"
#include "platform/YamlDocument.hpp"
#include "platform/YamlFastReader.hpp"

namespace ebook {
namespace {

// Every node with its kind, place, style and text, indented by depth: two readings agree when these do.
std::string tree(const YamlDocument& doc, const YamlNode& n, int depth = 0) {
  // Two spaces per level make the nesting part of the compared text. A scalar ends the recursion
  // with its text in brackets, so an empty or padded value still shows in a failure.
  std::string out(std::size_t(depth) * 2, ' ');
  out += std::to_string(int(n.kind)) + " " + std::to_string(n.line) + ":" + std::to_string(n.column) +
         (n.plain ? " plain" : "") + (n.tagged ? " tagged" : "");
  if (n.kind == YamlNode::Kind::Scalar) return out + " [" + std::string(doc.text(n)) + "]\n";
  out += "\n";
  for (std::uint32_t i = 0; i < n.count; ++i) out += tree(doc, doc.child(n, i), depth + 1);
  return out;
}

std::string tree(const YamlDocument& doc) {
  std::string out;
  // The separator before each root keeps two documents apart from one that holds the same nodes.
  for (const std::uint32_t root : doc.roots()) out += "---\n" + tree(doc, doc.node(root));
  return out;
}

// Names the libyaml reader explicitly, so the comparison never tests the fast reader against
// itself. A text that libyaml refuses gives "errors", which no printed tree can equal, so a fast
// reading of such a text fails the test.
std::string libyamlTree(const std::string& text) {
  std::vector<std::string> errors;
  const YamlDocument doc = YamlDocument::parse(text, "a.yaml", {}, errors, nullptr, YamlDocument::Reader::Libyaml);
  return errors.empty() ? tree(doc) : "errors";
}

// Yes means the fast reader must accept the text. Either lets it decline, but if it accepts, the
// tree must still match.
enum class Taken { Yes, Either };
struct Case {
  const char* name;
  const char* text;
  Taken taken;
};
// GoogleTest finds this overload by its argument type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the fast reader gives is libyaml's tree exactly; what it is not sure of it leaves to libyaml.
class FastReading : public testing::TestWithParam<Case> {
 protected:
  std::vector<std::string> errors_;
};

TEST_P(FastReading, GivesLibyamlsTreeOrLeavesTheFileToIt) {
  const std::string text = GetParam().text;
  // An empty result means the text is left to libyaml, which passes for an Either case with
  // nothing more to compare.
  const auto fast = YamlFastReader::read(text, {});
  if (GetParam().taken == Taken::Yes) {
    ASSERT_TRUE(fast) << "the fast reader should take this";
  }
  if (fast) {
    EXPECT_EQ(tree(*fast), libyamlTree(text));
    // Checks the document's own comparison on the same pair, beside the printed one.
    EXPECT_TRUE(fast->sameTrees(YamlDocument::parse(text, "a.yaml", {}, errors_, nullptr, YamlDocument::Reader::Libyaml)));
  }
}

// In characters_counted_not_bytes the three characters in quotes take 2, 3 and 4 bytes, so the key
// b is the 15th character of its line but the 21st byte, and a column counted in bytes would
// differ. In byte_order_mark the literal is split because a hex escape takes in all hex digits
// that follow, and the "a" of the key is one. In invalid_utf8 the byte C3 announces a second byte
// that 28 cannot be.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastReading,
    testing::Values(
        Case{"block_mapping", "class: A\nframes: 2\n", Taken::Yes},
        Case{"nested_lists_and_maps", "layers:\n  - name: art\n    items:\n      - {rect: {x: -40, y: 3.5}}\n      - {clip: B}\n  - items: []\n", Taken::Yes},
        Case{"list_at_its_keys_indentation", "layers:\n- items:\n  - {clip: B}\nframes: 3\n", Taken::Yes},
        Case{"flow_lists_in_lists", "points: [[-12, -16], [16, 0], [-12, 16]]\n", Taken::Yes},
        Case{"comments_everywhere", "# head\nclass: A   # the name\n\n  # indented comment\nframes: 2\n", Taken::Yes},
        Case{"quoted_with_escapes", "t: \"a\\nb \\\"c\\\" \\\\ d\"\nu: 'it''s'\n", Taken::Yes},
        Case{"characters_counted_not_bytes", "t: {a: \"é€𝄞\", b: [x, y]}\nv: [ü, x, größer als]\n", Taken::Yes},
        Case{"escapes_at_both_ends", "t: \"\\\"a b\\\"\"\nu: ''''\nv: '''x'''\nw: \"\\\\\"\nx: \"\"\n", Taken::Yes},
        Case{"characters_on_some_lines_only", "a: plain ascii words here\nb: größer\nc: {x: 1, y: [é, two]}\nd: ascii again, long enough\n", Taken::Yes},
        Case{"control_character_among_words", "a: abcdefgh\x01ijklmnop\n", Taken::Either},
        Case{"delete_character_among_words", "a: abcdefgh\x7Fijklmnop\n", Taken::Either},
        Case{"documents_and_empty_ones", "---\na: 1\n---\n---\nb: 2\n---\n", Taken::Yes},
        Case{"plain_with_spaces_and_signs", "v: Key words  here\nw: -3.5e2\nx: .5\ny: 2-12\n", Taken::Yes},
        Case{"value_on_the_next_line", "a:\n  b\nc: 1\n", Taken::Yes},
        Case{"a_null_document", "~\n", Taken::Either},
        Case{"null_values", "a: null\nb: ~\n", Taken::Either},
        Case{"empty_value", "a:\nb: 1\n", Taken::Either},
        Case{"plain_going_on_below", "a: one\n  two\n", Taken::Either},
        Case{"top_level_plain_on_two_lines", "one\ntwo\n", Taken::Either},
        Case{"colon_inside_plain", "a: 12:30\nb: x:y\n", Taken::Either},
        Case{"hash_inside_plain", "a: b#c\n", Taken::Either},
        Case{"list_in_list_on_one_line", "- - a\n  - b\n", Taken::Either},
        Case{"list_after_a_key_on_its_line", "a: - b\n", Taken::Either},
        Case{"trailing_comma", "a: [x, y, ]\n", Taken::Either},
        Case{"flow_over_lines", "a: {x: 1,\n  y: 2}\n", Taken::Either},
        Case{"flow_key_without_space", "a: {x:1}\n", Taken::Either},
        Case{"tab", "a:\t1\n", Taken::Either},
        Case{"carriage_returns", "a: 1\r\nb: 2\r\n", Taken::Either},
        Case{"byte_order_mark", "\xEF\xBB\xBF" "a: 1\n", Taken::Either},
        Case{"anchor_and_alias", "a: &x 1\nb: *x\n", Taken::Either},
        Case{"tag", "a: !!int 1\n", Taken::Either},
        Case{"block_scalar", "a: |\n  text\n", Taken::Either},
        Case{"directive", "%YAML 1.1\n---\na: 1\n", Taken::Either},
        Case{"document_end", "a: 1\n...\n", Taken::Either},
        Case{"separator_with_content", "--- a: 1\n", Taken::Either},
        Case{"unquoted_colour", "a: {fill: #fff}\n", Taken::Either},
        Case{"deeper_than_allowed", "a: [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]\n", Taken::Either},
        Case{"less_indented_line", "  a: 1\nb: 2\n", Taken::Either},
        Case{"more_indented_key", "a: 1\n  b: 2\n", Taken::Either},
        Case{"invalid_utf8", "a: \"\xC3\x28\"\n", Taken::Either},
        Case{"line_separator_character", "a: \"x\xE2\x80\xA8y\"\n", Taken::Either}),
    [](const auto& info) { return std::string(info.param.name); });

// A document read again for another file holds that file's tree alone, whichever reader read either.
TEST(FastReading, ADocumentReadAgainHoldsTheNewFileAlone) {
  // The order matters: a tagged value and an unclosed list stand between plain texts, so a tree,
  // an error or a stop line kept from one text would show up in the next.
  const std::vector<std::string> files = {
      "layers:\n  - name: art\n    items:\n      - {rect: {x: -40, y: 3.5}, t: \"a\\nb\"}\n      - {clip: B}\n",
      "a: !!int 1\nb: [x, y]\n", "c: 'it''s'\n", "d: [x\n", "e: größer\n"};
  YamlDocument doc;
  for (const std::string& text : files) {
    // Both lists are new on each turn, so they hold the errors of this text alone.
    std::vector<std::string> again, fresh;
    doc.reparse(text, "a.yaml", {}, again);
    // The reference is a document that has never held anything else, read with the same default
    // choice of reader.
    const YamlDocument alone = YamlDocument::parse(text, "a.yaml", {}, fresh);
    EXPECT_EQ(tree(doc), tree(alone)) << text;
    EXPECT_EQ(again, fresh) << text;
    EXPECT_EQ(doc.stoppedAtLine(), alone.stoppedAtLine()) << text;
  }
}

// The sample book is written in the plain shape throughout, so its start never waits on libyaml.
TEST(FastReading, TakesEveryFileOfTheSampleBookAsLibyamlReadsIt) {
  const std::filesystem::path dir = std::string(EBOOK_SOURCE_DIR) + "/book";
  std::vector<std::string> files = clipFiles(dir);
  files.push_back("book.yaml");
  for (const std::string& name : files) {
    // Binary mode hands both readers the file's bytes unchanged, line ends included.
    std::ifstream in(dir / name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const auto fast = YamlFastReader::read(text, {});
    // Stops at the first file that is declined, since the next line dereferences the result.
    ASSERT_TRUE(fast) << name;
    EXPECT_EQ(tree(*fast), libyamlTree(text)) << name;
  }
}

}  // namespace
}  // namespace ebook
