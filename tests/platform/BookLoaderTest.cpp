/*
 * Checks how a book folder becomes a clip library, mostly by feeding short YAML texts to the
 * parser and comparing the error lines in full, positions included. The early tests go through an
 * in-memory helper that returns the library beside the errors, because parsing goes on after a
 * fault and both halves matter. References between classes are a second step, run on the finished
 * library. The folder tests write real files and load the whole book, which adds the order of
 * lines across files and the rule that errors leave no book. The last tests build colours, shapes,
 * labels and libraries by hand, with no YAML at all.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/BookLoader.hpp"

namespace ebook {
namespace {

// A file that cannot be opened gives an empty string here, not an error; the asserts in
// EveryKey::SetUp are what turn that into a failure.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(EBOOK_SOURCE_DIR) + "/tests/platform/fixtures/loader/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Parsed {
  ClipLibrary library;
  std::vector<std::string> errors;
};

// No file is opened: "clips/test.yaml" is just the name put in front of each error, and the
// expected strings below depend on it. Without a second argument the default LoadLimits apply,
// which the nesting and frame limit tests rely on.
Parsed parse(const std::string& text, const LoadLimits& limits = {}) {
  Parsed out;
  parseClips(text, "clips/test.yaml", out.library, out.errors, limits);
  return out;
}

// The reference points into the caller's class, so the library must outlive it. at() throws on a
// missing layer or item, which fails the test instead of reading past the end.
const Placement& item(const ClipClass& cls, std::size_t layer, std::size_t index) {
  return cls.layers.at(layer).items.at(index);
}

// Throws std::bad_variant_access when the item holds something other than a shape, so a wrongly
// read content kind fails the test here.
const ShapeSpec& shape(const Placement& p) { return std::get<ShapeSpec>(p.content); }

// Parses one fixture afresh for each test and keeps its main class at hand. The asserts in SetUp
// are fatal, and gtest then skips the test body, so the bodies can use cls without a null check.
class EveryKey : public testing::Test {
 protected:
  void SetUp() override {
    parsed = parse(fixture("every-key.yaml"));
    // Compared with an empty list rather than tested for emptiness, so a failure prints the
    // messages themselves.
    ASSERT_EQ(parsed.errors, std::vector<std::string>{});
    cls = parsed.library.find("Everything");
    ASSERT_NE(cls, nullptr);
  }
  Parsed parsed;
  // Points into parsed.library, so it is good only while parsed is neither replaced nor changed.
  const ClipClass* cls = nullptr;
};

TEST_F(EveryKey, ReadsTheClassKeys) {
  EXPECT_EQ(cls->frames, 48);
  EXPECT_EQ(cls->labels, (std::map<int, std::string>{{1, "start"}, {24, "middle"}}));
  EXPECT_TRUE(cls->autoplay);
  EXPECT_EQ(cls->narration, (std::map<int, std::string>{{1, "Plants need light."}, {24, "Leaves catch it."}}));
  // An assert, not an expect, because the next lines index the layers without a bounds check.
  ASSERT_EQ(cls->layers.size(), 3u);
  EXPECT_EQ(cls->layers[0].name, "art");
  EXPECT_EQ(cls->layers[1].name, "");
  // Positions read file:line:column, counted from 1. A class stands where its mapping begins;
  // keyPos holds the place of each key by name, so that later checks can point at the key at
  // fault.
  EXPECT_EQ(cls->pos.str(), "clips/test.yaml:2:1");
  EXPECT_EQ(cls->keyPos.at("layers").str(), "clips/test.yaml:9:1");
  EXPECT_EQ(cls->keyPos.at("autoplay").str(), "clips/test.yaml:5:1");
  EXPECT_NE(parsed.library.find("Star"), nullptr);
}

TEST_F(EveryKey, ReadsShapes) {
  const ShapeSpec& rect = shape(item(*cls, 0, 0));
  EXPECT_EQ(rect.kind, ShapeSpec::Kind::Rect);
  // A rectangle is kept as two opposite corners, not as a position and a size: these span 80 by 60
  // around the origin.
  EXPECT_EQ(rect.points, (std::vector<Point>{{-40, -30}, {40, 30}}));
  EXPECT_EQ(rect.radius, 12);
  // Channels are fractions of 255, so 0x33 becomes 51 / 255 = 0.2. The exact comparison holds as
  // long as the parser does the same division.
  EXPECT_EQ(rect.paint.fill, (Color{0x33 / 255.0, 0xaa / 255.0, 0x77 / 255.0, 1}));
  EXPECT_EQ(rect.paint.stroke, Color::parse("#115533"));
  EXPECT_EQ(rect.paint.strokeWidth, 3);
  EXPECT_EQ(item(*cls, 0, 0).first, 1);
  EXPECT_EQ(item(*cls, 0, 0).last, 1);

  const ShapeSpec& ellipse = shape(item(*cls, 0, 1));
  EXPECT_EQ(ellipse.kind, ShapeSpec::Kind::Ellipse);
  // An ellipse is also kept as the corners of its box. From (-15, -4) to (25, 16) gives the centre
  // (5, 6) with radii 20 and 10.
  EXPECT_EQ(ellipse.points, (std::vector<Point>{{-15, -4}, {25, 16}}));
  EXPECT_EQ(ellipse.paint.fill, (Color{1, 0, 0, 128 / 255.0}));
  EXPECT_FALSE(ellipse.paint.stroke);
  // Both ends of a span belong to it: this item shows on frames 2 to 10, nine frames in all. The
  // rectangle above starts and ends on frame 1, so it shows for a single frame.
  EXPECT_EQ(item(*cls, 0, 1).first, 2);
  EXPECT_EQ(item(*cls, 0, 1).last, 10);

  const ShapeSpec& line = shape(item(*cls, 0, 2));
  EXPECT_EQ(line.kind, ShapeSpec::Kind::Line);
  EXPECT_EQ(line.points, (std::vector<Point>{{0, 0}, {100, 50}}));
  EXPECT_EQ(line.paint.strokeWidth, 1.5);
  EXPECT_EQ(item(*cls, 0, 2).first, 1);
  EXPECT_EQ(item(*cls, 0, 2).last, 48);

  const ShapeSpec& polygon = shape(item(*cls, 0, 3));
  EXPECT_EQ(polygon.kind, ShapeSpec::Kind::Polygon);
  EXPECT_EQ(polygon.points, (std::vector<Point>{{-12, -16}, {16, 0}, {-12, 16}}));
  EXPECT_EQ(polygon.paint.fill, (Color{1, 1, 1, 1}));
  EXPECT_EQ(polygon.paint.strokeWidth, 2);

  EXPECT_EQ(shape(item(*cls, 0, 4)).kind, ShapeSpec::Kind::Polyline);
}

TEST_F(EveryKey, ReadsTextImageAndInput) {
  // Plain text and input fields share TextSpec; the input flag tells them apart, and it must stay
  // false here.
  const auto& text = std::get<TextSpec>(item(*cls, 1, 0).content);
  EXPECT_EQ(text.value, "How animals move");
  EXPECT_EQ(text.origin, (Point{80, 60}));
  EXPECT_EQ(text.style.wrapWidth, 400);
  EXPECT_EQ(text.height, 90);
  EXPECT_EQ(text.style.size, 40);
  EXPECT_EQ(text.style.font, "Sans");
  EXPECT_TRUE(text.style.bold);
  EXPECT_EQ(text.style.color, *Color::parse("#223344"));
  EXPECT_EQ(text.style.align, Align::Center);
  EXPECT_EQ(text.style.lineSpacing, 1.25);
  EXPECT_FALSE(text.input);

  const auto& image = std::get<ImageSpec>(item(*cls, 1, 1).content);
  EXPECT_EQ(image.source, "art/leaf.png");
  // The box holds edges, not a size: left 10 and right 40 make a width of 30, top 20 and bottom 60
  // a height of 40.
  EXPECT_EQ(image.box.left, 10);
  EXPECT_EQ(image.box.top, 20);
  EXPECT_EQ(image.box.right, 40);
  EXPECT_EQ(image.box.bottom, 60);
  const auto& natural = std::get<ImageSpec>(item(*cls, 1, 2).content);
  EXPECT_EQ(natural.box.width(), 0);
  EXPECT_EQ(natural.box.height(), 0);

  const auto& input = std::get<TextSpec>(item(*cls, 1, 3).content);
  EXPECT_TRUE(input.input);
  EXPECT_EQ(input.origin, (Point{1, 2}));
  EXPECT_EQ(input.style.wrapWidth, 300);
  EXPECT_EQ(input.height, 40);
  EXPECT_EQ(input.style.size, 28);
  EXPECT_EQ(input.maxChars, 3);
  EXPECT_EQ(input.boxFill, (Color{1, 1, 1, 1}));
  EXPECT_EQ(input.boxStroke, Color::parse("#888888"));
  EXPECT_EQ(input.style.color, *Color::parse("#111111"));
}

TEST_F(EveryKey, ReadsAPlacedClipWithKeyframes) {
  const Placement& star = item(*cls, 2, 0);
  EXPECT_EQ(std::get<ClipRef>(star.content).className, "Star");
  EXPECT_EQ(star.name, "star_mc");
  EXPECT_EQ(star.first, 1);
  EXPECT_EQ(star.last, 48);
  EXPECT_EQ(star.transform.x, 100);
  EXPECT_EQ(star.transform.y, 300);
  EXPECT_EQ(star.transform.scaleX, 2);
  EXPECT_EQ(star.transform.scaleY, 0.5);
  EXPECT_EQ(star.transform.rotation, 45);
  EXPECT_EQ(star.transform.alpha, 0.5);
  EXPECT_FALSE(star.visible);
  EXPECT_FALSE(star.mouse);
  EXPECT_EQ(star.narration, "A star.");
  EXPECT_EQ(star.pos.str(), "clips/test.yaml:25:9");

  // Stops the test before star.keys[0] to star.keys[3] are indexed below.
  ASSERT_EQ(star.keys.size(), 4u);
  const Keyframe& k0 = star.keys[0];
  EXPECT_EQ(k0.frame, 1);
  EXPECT_EQ(k0.x, -100);
  EXPECT_FALSE(k0.y);
  EXPECT_EQ(k0.alpha, 0);
  EXPECT_EQ(k0.ease, Ease::Out);
  EXPECT_EQ(k0.pos.str(), "clips/test.yaml:36:13");
  const Keyframe& k1 = star.keys[1];
  EXPECT_EQ(k1.y, 7);
  EXPECT_EQ(k1.scaleX, 1.5);
  EXPECT_EQ(k1.scaleY, 1.5);
  EXPECT_EQ(k1.rotation, 90);
  EXPECT_EQ(k1.ease, Ease::InOut);
  EXPECT_EQ(star.keys[2].scaleX, 2);
  EXPECT_EQ(star.keys[2].scaleY, 3);
  EXPECT_EQ(star.keys[2].ease, Ease::In);
  EXPECT_EQ(star.keys[3].ease, Ease::Linear);

  const Placement& plain = item(*cls, 2, 1);
  // The second clip has plain values for visibility, mouse and alpha and an empty key list, the
  // counterpart to the star, where these are all set.
  EXPECT_EQ(plain.transform.scaleX, 1.5);
  EXPECT_EQ(plain.transform.scaleY, 1.5);
  EXPECT_TRUE(plain.visible);
  EXPECT_TRUE(plain.mouse);
  EXPECT_EQ(plain.transform.alpha, 1);
  EXPECT_TRUE(plain.keys.empty());
}

using Errors = std::vector<std::string>;

// An item on line 5 of a nine-frame class; its `{` stands at column 9.
std::string withItem(const std::string& item) {
  // The four lines before the item are fixed, so an expected column is 9 plus the offset inside
  // the item. In "{rect: {w: 1}, colour: red}" the word colour has 15 characters before it, hence
  // 5:24. Changing the indentation or adding a line here shifts the positions in all the expected
  // errors built on it.
  return "class: A\nframes: 9\nlayers:\n  - items:\n      - " + item + "\n";
}

// The name becomes part of the gtest name, so it must be unique and made of letters, digits or
// underscores. The error is the complete line, position included.
struct BadSnippet {
  const char* name;
  std::string yaml;
  const char* error;
};

// The position follows the fault: an unknown or repeated key is marked at the key, a bad value at
// the value, a missing key at the mapping that lacks it. So "{image: {x: 1}}" is marked at the
// inner brace, 9 + 8 = column 17. UnquotedColour works because YAML takes an unquoted # after a
// space as the start of a comment, which leaves fill with no value; the error stands right after
// its colon. VisibleYes shows that yes is not taken as a boolean. Spans are checked against the
// nine frames that withItem sets.
const BadSnippet kBadSnippets[] = {
    {"UnknownClassKey", "class: A\ncolour: red\n",
     "clips/test.yaml:2:1: unknown key 'colour' in class (class, kind, params, frames, labels, autoplay, narration, "
     "theme, layers)"},
    {"UnknownItemKey", withItem("{rect: {w: 1}, colour: red}"),
     "clips/test.yaml:5:24: unknown key 'colour' in item (frames, name, at, scale, rotation, alpha, visible, mouse, "
     "keys, narration, clip, rect, ellipse, line, polygon, polyline, text, image, input)"},
    {"UnknownShapeKey", withItem("{rect: {w: 1, colour: red}}"),
     "clips/test.yaml:5:23: unknown key 'colour' in rect (x, y, w, h, r, fill, stroke, width)"},
    {"RepeatedKey", "class: A\nframes: 3\nframes: 4\n", "clips/test.yaml:3:1: 'frames' is given twice (first at line 2)"},
    {"ComplexKey", withItem("{? [a, b] : 1, rect: {}}"), "clips/test.yaml:5:12: keys must be plain names"},
    {"FramesNotANumber", "class: A\nframes: two\n", "clips/test.yaml:2:9: 'frames' must be a whole number"},
    {"FramesFractional", "class: A\nframes: 1.5\n", "clips/test.yaml:2:9: 'frames' must be a whole number"},
    {"FramesZero", "class: A\nframes: 0\n", "clips/test.yaml:2:9: 'frames' must be at least 1"},
    {"QuotedNumber", withItem("{rect: {w: \"5\"}}"), "clips/test.yaml:5:20: 'w' must be a number: \"5\" is quoted: write 5"},
    {"NegativeSize", withItem("{rect: {w: -1}}"), "clips/test.yaml:5:20: 'w' must not be negative"},
    {"MissingClass", "frames: 2\n", "clips/test.yaml:1:1: document has no 'class'"},
    {"EmptyClassName", "class: \"\"\n", "clips/test.yaml:1:8: 'class' must not be empty"},
    {"ClassNotAMapping", "- 1\n- 2\n", "clips/test.yaml:1:1: a class must be a mapping"},
    {"DuplicateClass", "class: A\n---\nclass: A\n", "clips/test.yaml:3:1: class 'A' is already defined at clips/test.yaml:1:1"},
    {"SpanBackwards", withItem("{frames: 9-3, rect: {}}"), "clips/test.yaml:5:18: bad frames '9-3': the span runs backwards"},
    {"SpanZero", withItem("{frames: 0, rect: {}}"), "clips/test.yaml:5:18: bad frames '0': frames count from 1"},
    {"SpanGarbage", withItem("{frames: abc, rect: {}}"), "clips/test.yaml:5:18: bad frames 'abc' (use 5, 3-9 or all)"},
    {"SpanList", withItem("{frames: [1, 2], rect: {}}"), "clips/test.yaml:5:18: 'frames' must be 5, 3-9 or all"},
    {"SpanPastTheClass", withItem("{frames: 3-10, rect: {}}"),
     "clips/test.yaml:5:18: frames '3-10' are outside the class's frames 1-9"},
    {"LabelPastTheClass", "class: A\nframes: 4\nlabels: {1: a, 5: b}\n",
     "clips/test.yaml:3:16: label frame 5 is outside the class's frames 1-4"},
    {"LabelTwice", "class: A\nframes: 4\nlabels: {1: a, 2: a}\n", "clips/test.yaml:3:19: label 'a' is already on frame 1"},
    {"NarrationKeyNotAFrame", "class: A\nnarration: {x: hello}\n",
     "clips/test.yaml:2:13: 'narration' maps frame numbers to texts; 'x' is not a frame number"},
    {"KeyOutsideTheSpan", withItem("{frames: 2-5, clip: B, keys: [{frame: 6}]}"),
     "clips/test.yaml:5:47: keyframe frame 6 is outside the item's frames 2-5"},
    {"KeysOutOfOrder", withItem("{clip: B, keys: [{frame: 4}, {frame: 4}]}"),
     "clips/test.yaml:5:46: keyframe frame 4 does not come after frame 4 (keys go in increasing order)"},
    {"KeyWithoutFrame", withItem("{clip: B, keys: [{x: 1}]}"), "clips/test.yaml:5:26: keyframe has no 'frame'"},
    {"KeyScaleTwice", withItem("{clip: B, keys: [{frame: 1, scale: 2, sx: 1}]}"),
     "clips/test.yaml:5:44: use 'scale' or 'sx'/'sy' in a keyframe, not both"},
    {"UnknownEase", withItem("{clip: B, keys: [{frame: 1, ease: bounce}]}"),
     "clips/test.yaml:5:43: unknown ease 'bounce' (linear, in, out or inout)"},
    {"BadColour", withItem("{rect: {fill: \"#12\"}}"),
     "clips/test.yaml:5:23: bad colour '#12' for 'fill' (use \"#rgb\", \"#rrggbb\" or \"#rrggbbaa\")"},
    {"UnquotedColour", "class: A\nlayers:\n  - items:\n      - rect:\n          fill: #123\n",
     "clips/test.yaml:5:16: 'fill' has no colour (quote it: \"#rrggbb\")"},
    {"NoContent", withItem("{at: [1, 2]}"),
     "clips/test.yaml:5:9: item has no content (clip, rect, ellipse, line, polygon, polyline, text, image or input)"},
    {"TwoContents", withItem("{rect: {}, text: {value: hi}}"), "clips/test.yaml:5:20: item has two contents, 'rect' and 'text'"},
    {"ItemNotAMapping", withItem("5"), "clips/test.yaml:5:9: an item must be a mapping"},
    {"LayersNotAList", "class: A\nlayers: {a: 1}\n", "clips/test.yaml:2:9: 'layers' must be a list"},
    {"UnknownLayerKey", "class: A\nlayers:\n  - items: []\n    extra: 1\n",
     "clips/test.yaml:4:5: unknown key 'extra' in layer (name, items)"},
    {"AtNotAPair", withItem("{clip: B, at: 5}"), "clips/test.yaml:5:23: 'at' must be [x, y]"},
    {"ScaleOfOne", withItem("{clip: B, scale: [1]}"), "clips/test.yaml:5:26: 'scale' must be a number or [sx, sy]"},
    {"VisibleYes", withItem("{clip: B, visible: yes}"), "clips/test.yaml:5:28: 'visible' must be true or false"},
    {"AlphaAboveOne", withItem("{clip: B, alpha: 2}"), "clips/test.yaml:5:26: 'alpha' must be between 0 and 1"},
    {"NameNotAString", withItem("{clip: B, name: [a]}"), "clips/test.yaml:5:25: 'name' must be a string"},
    {"UnknownAlign", withItem("{text: {align: middle}}"), "clips/test.yaml:5:24: unknown align 'middle' (left, center or right)"},
    {"PolygonOfTwo", withItem("{polygon: {points: [[0, 0], [1, 1]]}}"), "clips/test.yaml:5:28: polygon needs at least 3 points"},
    {"PointNotAPair", withItem("{polyline: {points: [[0, 0], 5]}}"), "clips/test.yaml:5:38: 'points' must be [x, y]"},
    {"InputMaxNegative", withItem("{input: {max: -1}}"), "clips/test.yaml:5:23: 'max' must not be negative"},
    {"ImageWithoutSource", withItem("{image: {x: 1}}"), "clips/test.yaml:5:17: image has no 'src'"},
    {"SyntaxBadIndent", "class: A\n  frames: 2\n",
     "clips/test.yaml:2:9: syntax error: mapping values are not allowed in this context"},
    {"SyntaxUnclosedList", "class: [A\n",
     "clips/test.yaml:2:1: syntax error: did not find expected ',' or ']' while parsing a flow sequence"},
    {"SyntaxTab", "class: A\n\tframes: 2\n",
     "clips/test.yaml:2:1: syntax error: found a tab character that violates indentation while scanning a plain scalar"},
};

class BadSnippetTest : public testing::TestWithParam<BadSnippet> {};

TEST_P(BadSnippetTest, ReportsOneErrorAtTheFault) {
  // Compares the whole list, so a fault that also sets off a second message fails. The YAML is
  // printed on failure because the test name alone does not show it.
  EXPECT_EQ(parse(GetParam().yaml).errors, Errors{GetParam().error}) << GetParam().yaml;
}

INSTANTIATE_TEST_SUITE_P(Loader, BadSnippetTest, testing::ValuesIn(kBadSnippets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, CollectsEveryErrorAndKeepsTheNamedClasses) {
  const Parsed p = parse("class: A\nframes: two\ncolour: red\n---\nclass: B\nlayers:\n  - items:\n"
                         "      - {rect: {w: x, fill: red}}\n");
  EXPECT_EQ(p.errors, (Errors{"clips/test.yaml:2:9: 'frames' must be a whole number",
                              "clips/test.yaml:3:1: unknown key 'colour' in class (class, kind, params, frames, labels, "
                              "autoplay, narration, theme, layers)",
                              "clips/test.yaml:8:20: 'w' must be a number",
                              "clips/test.yaml:8:29: bad colour 'red' for 'fill' (use \"#rgb\", \"#rrggbb\" or "
                              "\"#rrggbbaa\")"}));
  EXPECT_NE(p.library.find("A"), nullptr);
  EXPECT_NE(p.library.find("B"), nullptr);
}

// The text holds three documents: an empty one, class A, and another empty one. The empty ones
// must neither raise a missing class error nor add to the library, which is why its size is 1. A
// leading plus, an exponent (-3.5e1 is -35) and a bare decimal point are all read as numbers.
TEST(Loader, ReadsNumbersAsIntsOrFloatsAndSkipsEmptyDocuments) {
  const Parsed p = parse("---\n---\nclass: A\nlayers:\n  - items:\n      - {clip: B, at: [+2, -3.5e1], rotation: .5}\n---\n");
  ASSERT_EQ(p.errors, Errors{});
  const Placement& b = item(*p.library.find("A"), 0, 0);
  EXPECT_EQ(b.transform.x, 2);
  EXPECT_EQ(b.transform.y, -35);
  EXPECT_EQ(b.transform.rotation, 0.5);
  EXPECT_EQ(p.library.all().size(), 1u);
}

// The error is kept without its position, which is the same for all the paths; the test puts it in
// front.
struct ImagePath {
  const char* src;
  const char* error;  // empty: accepted
};

class ImagePathTest : public testing::TestWithParam<ImagePath> {};

TEST_P(ImagePathTest, KeepsImagesInsideTheBookFolder) {
  const std::string src = GetParam().src;
  // The path goes into a double-quoted YAML string, where a backslash is an escape. A single
  // backslash in the path thus needs two in the YAML and four in the C++ literal.
  const Parsed p = parse(withItem("{image: {src: \"" + src + "\"}}"));
  const std::string expected = GetParam().error;
  EXPECT_EQ(p.errors, expected.empty() ? Errors{} : Errors{"clips/test.yaml:5:23: " + expected});
}

// A path may go up as long as it does not climb above the folder it starts in.
// "art//x/../../leaf.png" goes down to art and x, ignores the empty part, comes back up twice and
// ends inside; "art/../../leaf.png" goes down once and up twice, so it is refused. Backslashes
// count as separators as well, and a drive letter is refused like a leading slash.
INSTANTIATE_TEST_SUITE_P(
    Loader, ImagePathTest,
    testing::Values(ImagePath{"art/leaf.png", ""}, ImagePath{"./art/leaf.png", ""}, ImagePath{"art/../leaf.png", ""},
                    ImagePath{"art//x/../../leaf.png", ""},
                    ImagePath{"../leaf.png", "image path '../leaf.png' leaves the book folder"},
                    ImagePath{"art/../../leaf.png", "image path 'art/../../leaf.png' leaves the book folder"},
                    ImagePath{"art\\\\..\\\\..\\\\leaf.png", "image path 'art\\..\\..\\leaf.png' leaves the book folder"},
                    ImagePath{"./..", "image path './..' leaves the book folder"},
                    ImagePath{"/etc/passwd", "image path '/etc/passwd' must be relative to the book folder"},
                    ImagePath{"C:/art/leaf.png", "image path 'C:/art/leaf.png' must be relative to the book folder"},
                    ImagePath{"", "image path is empty"}));

TEST(Loader, RefusesAliasesBeforeTheyExpand) {
  std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'j'; ++c) {
    const char prev = static_cast<char>(c - 1);
    laughs += std::string(1, c) + ": &" + c + " [*" + prev + ", *" + prev + ", *" + prev + ", *" + prev + "]\n";
  }
  const Parsed p = parse(laughs);
  EXPECT_EQ(p.errors, Errors{"clips/test.yaml:2:8: aliases are not supported"});
  EXPECT_TRUE(p.library.all().empty());
}

// Each document is finished before the next is read, so A is already in the library when the open
// bracket breaks B. Unlike a class with a bad value, a class cut off by a syntax error is not
// kept.
TEST(Loader, KeepsTheClassesBeforeASyntaxError) {
  const Parsed p = parse("class: A\n---\nclass: B\nframes: [\n");
  EXPECT_EQ(p.errors.size(), 1u);
  EXPECT_NE(p.library.find("A"), nullptr);
  EXPECT_EQ(p.library.find("B"), nullptr);
}

TEST(LoaderLimits, RefusesNestingDeeperThanTheLimit) {
  // "layers: " fills eight columns, so bracket n stands in column 8 + n and the 64th in column 72.
  // The closing brackets keep the text well formed, leaving depth as the one possible fault.
  const Parsed p = parse("class: A\nlayers: " + std::string(100, '[') + std::string(100, ']') + "\n");
  // The class mapping is the first level, so the 64th bracket opens level 65.
  EXPECT_EQ(p.errors, Errors{"clips/test.yaml:2:72: nesting deeper than 64 levels"});
}

// The limit itself is allowed: 10 passes and 11 does not. The last check uses the default limit
// and goes over it by one.
TEST(LoaderLimits, RefusesMoreFramesThanTheLimit) {
  LoadLimits limits;
  limits.maxFrames = 10;
  EXPECT_EQ(parse("class: A\nframes: 10\n", limits).errors, Errors{});
  EXPECT_EQ(parse("class: A\nframes: 11\n", limits).errors,
            Errors{"clips/test.yaml:2:9: 'frames' is over the limit of 10"});
  EXPECT_EQ(parse("class: A\nframes: 100001\n").errors,
            Errors{"clips/test.yaml:2:9: 'frames' is over the limit of 100000"});
}

TEST(LoaderLimits, RefusesMoreNodesThanTheLimit) {
  LoadLimits limits;
  // Keys and values both count as nodes, and exactly five are allowed; the error stands at the
  // node that goes over.
  limits.maxNodes = 5;
  // Nodes: the mapping, class, A, frames, 2; then labels is the sixth.
  EXPECT_EQ(parse("class: A\nframes: 2\nlabels: {1: a}\n", limits).errors,
            Errors{"clips/test.yaml:3:1: more than 5 nodes"});
}

TEST(LoaderLimits, RefusesAFileAboveTheSizeLimit) {
  LoadLimits limits;
  // "class: A" and its newline make nine bytes, one over the limit. The text is otherwise valid,
  // so the size is the only thing to report, and it is placed at the start of the file.
  limits.maxFileBytes = 8;
  EXPECT_EQ(parse("class: A\n", limits).errors,
            Errors{"clips/test.yaml:1:1: the file is larger than the limit of 8 bytes"});
}

TEST(References, ReportsUnknownClassesAtTheirItem) {
  // A2 is defined after the class that uses it, which is why references can be judged only once
  // the parsing is done. The error stands at the clip key, not at its value: 9 + 12 = column 21.
  Parsed p = parse("class: A\nlayers:\n  - items:\n      - {clip: A2}\n      - {frames: 1, clip: Nope}\n---\nclass: A2\n");
  // An unknown class is no error to the parser; the list must be empty here so that the next check
  // sees what checkReferences added.
  ASSERT_EQ(p.errors, Errors{});
  checkReferences(p.library, p.errors);
  EXPECT_EQ(p.errors, Errors{"clips/test.yaml:5:21: unknown class 'Nope'"});
}

TEST(References, RefusesAClassThatContainsItselfOnItsFirstFrame) {
  Parsed p = parse(
      "class: A\nframes: 2\nlayers:\n  - items:\n      - {frames: 2, clip: A}\n      - {clip: B}\n"
      "---\nclass: B\nlayers:\n  - items:\n      - {clip: A}\n");
  ASSERT_EQ(p.errors, Errors{});
  checkReferences(p.library, p.errors);
  // A holding itself on frame 2 is a finite nesting; A -> B -> A on first frames is not.
  EXPECT_EQ(p.errors, Errors{"clips/test.yaml:11:10: class 'A' contains itself on its first frame (A -> B -> A)"});
}

// A book folder under the temporary directory, removed after the test.
class BookFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate folders.
    dir = std::filesystem::temp_directory_path() /
          ("ebook-loader-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Creates the book folder and its clips folder in one go; write() relies on both, since
    // opening a file does not create its folder.
    std::filesystem::create_directories(dir / "clips");
  }
  // gtest calls this even after a fatal assert in the test body, so a failed test leaves no folder
  // behind.
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before load() runs. Writing to the same name again replaces the old text, which the many-files
  // test uses for its second round.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  LoadResult load() { return loadBook(dir.string(), ClipRegistry{}); }

  std::filesystem::path dir;
};

// Names Root as the first class, so a book using this text needs a class Root among its clips, or
// an error about the root joins the expected ones.
constexpr const char* kBookYaml = "stage: {width: 1024, height: 768}\nfps: 12\nroot: Root\ntitle: \"Plants\"\n";

TEST_F(BookFolder, LoadsBookYamlAndEveryClipsFile) {
  write("book.yaml", kBookYaml);
  write("clips/a.yaml", "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf, name: leaf_mc}\n");
  write("clips/b.yaml", "class: Leaf\n");
  // This would be a syntax error if it were parsed. The empty error list shows that the loader
  // passes over files in clips that are not .yaml.
  write("clips/notes.txt", "not: [yaml");
  const LoadResult r = load();
  ASSERT_EQ(r.errors, Errors{});
  // The book is optional and is dereferenced from here on.
  ASSERT_TRUE(r.book);
  EXPECT_EQ(r.book->dir, dir.string());
  EXPECT_EQ(r.book->info.width, 1024);
  EXPECT_EQ(r.book->info.height, 768);
  EXPECT_EQ(r.book->info.fps, 12);
  EXPECT_EQ(r.book->info.rootClass, "Root");
  EXPECT_EQ(r.book->info.title, "Plants");
  EXPECT_EQ(r.book->infoPos.str(), "book.yaml:1:1");
  EXPECT_EQ(r.book->library.all().size(), 2u);
  EXPECT_EQ(r.book->library.find("Leaf")->pos.str(), "clips/b.yaml:1:1");
}

TEST_F(BookFolder, ReportsDuplicatesAcrossFilesAndUnknownReferences) {
  write("book.yaml", kBookYaml);
  write("clips/a.yaml", "class: Root\nframes: 2\nlayers:\n  - items:\n      - {clip: Leaf}\n      - {frames: 2, clip: Stem}\n");
  write("clips/b.yaml", "class: Leaf\n---\nclass: Root\n");
  const LoadResult r = load();
  // The duplicate comes first although its file is the later one: faults found while reading go
  // before those of the reference check. The Root of a.yaml is the one kept, so its Stem item is
  // still checked.
  EXPECT_EQ(r.errors, (Errors{"clips/b.yaml:3:1: class 'Root' is already defined at clips/a.yaml:1:1",
                              "clips/a.yaml:6:21: unknown class 'Stem'"}));
  EXPECT_FALSE(r.book);
}

// Files are read side by side and their classes judged as they are read; the lines still come as one
// reader would give them: each file's, and the references', in the library's order.
TEST_F(BookFolder, ReportsAcrossManyFilesInTheOrderOfOneReader) {
  constexpr int kFiles = 24;  // more files than readers
  write("book.yaml", kBookYaml);
  const auto name = [](int i) { return "C" + std::to_string(100 + i); };  // the last file's class first by name
  // Names run against the file order: f100.yaml holds C123 and f123.yaml holds C100. Starting at
  // 100 keeps all numbers at three digits, so sorting by name equals sorting by number.
  for (int f = 0; f < kFiles; ++f) {
    const int i = kFiles - 1 - f;
    // Each class places the one numbered below it, C100 places Root, and Root places C123, which
    // makes a ring of 25 classes. Every fifth class names Gone instead, which breaks the ring, so
    // the first load reports unknown names and no loop.
    const std::string next = i == 0 ? "Root" : name(i - 1);
    write("clips/f" + std::to_string(100 + f) + ".yaml",
          "class: " + name(i) + "\nlayers:\n  - items:\n      - {clip: " + (i % 5 == 0 ? "Gone" : next) + "}\n");
  }
  write("clips/root.yaml", "class: Root\nlayers:\n  - items:\n      - {clip: " + name(kFiles - 1) + "}\n");
  std::vector<std::string> expected;
  // Goes up by class number, which is the library's order: C100, C105 and so on to C120. The files
  // therefore run backwards, from f123 down to f103.
  for (int i = 0; i < kFiles; i += 5)
    expected.push_back("clips/f" + std::to_string(100 + kFiles - 1 - i) + ".yaml:4:10: unknown class 'Gone'");
  EXPECT_EQ(load().errors, expected);

  // Without the unknown names, the first frames go round: one line, at the item that closes the loop.
  for (int i = 0; i < kFiles; i += 5)
    write("clips/f" + std::to_string(100 + kFiles - 1 - i) + ".yaml",
          "class: " + name(i) + "\nlayers:\n  - items:\n      - {clip: " + (i == 0 ? "Root" : name(i - 1)) + "}\n");
  // The walk starts at C100, the first name in the library, and goes through Root and C123 down to
  // C100 again. The item that closes it belongs to C101, which lies in f122.yaml, hence 100 +
  // kFiles - 2 below.
  std::string chain = "C100 -> Root";
  for (int i = kFiles - 1; i >= 0; --i) chain += " -> " + name(i);
  EXPECT_EQ(load().errors, Errors{"clips/f" + std::to_string(100 + kFiles - 2) +
                                  ".yaml:4:10: class 'C100' contains itself on its first frame (" + chain + ")"});
}

// The files are read largest first; the lines still come in the files' order, and past the limit of
// lines shown, the lines shown are still the first files'.
TEST_F(BookFolder, ReportsInFileOrderWhenTheLaterFilesAreTheLarger) {
  constexpr int kFiles = 24;
  write("book.yaml", kBookYaml);
  const auto file = [](int f) { return "clips/f" + std::to_string(100 + f) + ".yaml"; };
  // The run of # is a YAML comment, so it adds size without adding a fault. File f gets f * 4096
  // of them: none in the first, 94,208 in the last.
  for (int f = 0; f < kFiles; ++f)
    write(file(f), "class: Root\nframes: x\n" + std::string(std::size_t(f) * 4096, '#') + "\n");
  const auto lines = [&](int files) {
    std::vector<std::string> out;
    for (int f = 0; f < files; ++f) {
      out.push_back(file(f) + ":2:9: 'frames' must be a whole number");
      if (f > 0) out.push_back(file(f) + ":1:1: class 'Root' is already defined at clips/f100.yaml:1:1");
    }
    return out;
  };
  const auto readAll = lines(kFiles);
  EXPECT_EQ(load().errors, readAll);

  LoadLimits limits;
  limits.maxErrors = 5;
  const LoadResult capped = loadBook(dir.string(), ClipRegistry{}, limits);
  // The limit counts the real errors; one more line is added to say how many were left out.
  ASSERT_EQ(capped.errors.size(), limits.maxErrors + 1);
  // Three files give 1 + 2 + 2 = 5 lines, exactly what the limit lets through.
  const auto shown = lines(3);
  EXPECT_EQ(std::vector<std::string>(capped.errors.begin(), capped.errors.begin() + 5),
            std::vector<std::string>(shown.begin(), shown.begin() + 5));
  // Checks the wording and not the number, so the count in front of it is not pinned down here.
  EXPECT_TRUE(capped.errors.back().ends_with(" more errors not shown")) << capped.errors.back();
}

// What only the validator finds (texts over their limits) comes in class-name order, whichever file
// holds each class, then the book's total.
TEST_F(BookFolder, GivesTheValidatorsLinesInClassOrder) {
  write("book.yaml", kBookYaml);
  write("clips/a.yaml", "class: Zeta\nlayers:\n  - items:\n      - text: {value: \"abcdefgh\"}\n      - text: {value: \"abc\"}\n");
  write("clips/b.yaml", "class: Root\nlayers:\n  - items:\n      - text: {value: \"abcd\"}\n---\nclass: Alpha\n"
                        "layers:\n  - items:\n      - text: {value: \"abcdefg\"}\n");
  // With five characters allowed, "abcd" and "abc" pass, while the texts of Alpha (7) and Zeta (8)
  // do not. Alpha is reported first although it is the last class of the second file. The total
  // belongs to no single class, so its line is placed at the start of book.yaml.
  LoadLimits limits;
  limits.maxTextChars = 5;
  limits.maxBookTextBytes = 6;
  const LoadResult r = loadBook(dir.string(), ClipRegistry{}, limits);
  EXPECT_EQ(r.errors, (Errors{"clips/b.yaml:9:9: the text has 7 characters, over the limit of 5",
                              "clips/a.yaml:4:9: the text has 8 characters, over the limit of 5",
                              "book.yaml:1:1: the book's texts hold 7 bytes, over the limit of 6"}));
  EXPECT_FALSE(r.book);
}

TEST_F(BookFolder, ReportsAnUnknownRootAndBadBookKeys) {
  write("book.yaml", "stage: {width: 0}\nfps: 24\nroot: Nope\ncolour: red\n");
  write("clips/a.yaml", "class: Root\n");
  const LoadResult r = load();
  EXPECT_EQ(r.errors, (Errors{"book.yaml:1:16: 'width' must be at least 16",
                              "book.yaml:4:1: unknown key 'colour' in book (stage, fps, root, title, theme)",
                              "book.yaml:3:7: root class 'Nope' is not defined"}));
  EXPECT_FALSE(r.book);
}

// A missing book.yaml gives one line, without a second complaint about the root. The second round
// has a file with neither stage nor title, and only the root is reported, so those two may be left
// out.
TEST_F(BookFolder, ReportsAMissingBookYamlAndMissingRoot) {
  write("clips/a.yaml", "class: Root\n");
  EXPECT_EQ(load().errors, Errors{"book.yaml:1:1: cannot read the file"});
  write("book.yaml", "fps: 24\n");
  EXPECT_EQ(load().errors, Errors{"book.yaml:1:1: book.yaml has no 'root' (the class shown first)"});
}

// In the short form each digit is doubled, so the A of "#AbC" becomes 0xaa, 170 / 255. With eight
// digits the last pair is the alpha, here 128 / 255, about 0.5; in the other forms alpha is 1.
// Letter case does not matter, but the # and the exact length do, and a leading space is refused.
TEST(Colour, ParsesTheThreeForms) {
  EXPECT_EQ(Color::parse("#fff"), (Color{1, 1, 1, 1}));
  EXPECT_EQ(Color::parse("#AbC"), (Color{0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0, 1}));
  EXPECT_EQ(Color::parse("#000000"), (Color{0, 0, 0, 1}));
  EXPECT_EQ(Color::parse("#ff000080"), (Color{1, 0, 0, 0x80 / 255.0}));
  for (const char* bad : {"", "fff", "#", "#ff", "#ggg", "#12345", "#1234567", "#123456789", " #fff"})
    EXPECT_FALSE(Color::parse(bad)) << bad;
}

struct HitCase {
  const char* name;
  ShapeSpec shape;
  Point point;
  bool inside;
};

// Points mean two corners for a rectangle or ellipse, two ends for a line, and the vertices in
// order for the others. The rest of the paint keeps its defaults, so the hit results below do not
// depend on any colour set here.
ShapeSpec makeShape(ShapeSpec::Kind kind, std::vector<Point> points, double strokeWidth = 2) {
  ShapeSpec s;
  s.kind = kind;
  s.points = std::move(points);
  s.paint.strokeWidth = strokeWidth;
  return s;
}

// These shapes must stay above kHits, which copies them: constants like these are set up in the
// order they are written within one source file.
const ShapeSpec kBox = makeShape(ShapeSpec::Kind::Rect, {{0, 0}, {10, 20}});
const ShapeSpec kOval = makeShape(ShapeSpec::Kind::Ellipse, {{0, 0}, {20, 10}});
// The vertices visit every second tip, so the edges cross. A ray from the centre to the right
// meets two edges, near x = 3.3 and x = 5.2; an even count means outside, so the middle is a hole
// while the tips are solid.
const ShapeSpec kStar =
    makeShape(ShapeSpec::Kind::Polygon, {{0, -10}, {5.9, 8.1}, {-9.5, -3.1}, {9.5, -3.1}, {-5.9, 8.1}});
// Half of this line's width is 1, yet hits count up to about 4 away, as 3.9 and 4.1 show; thin
// lines get a wider grab distance. For kThick half the width is 10, which is more, so that applies
// instead.
const ShapeSpec kThin = makeShape(ShapeSpec::Kind::Line, {{0, 0}, {100, 0}});
const ShapeSpec kThick = makeShape(ShapeSpec::Kind::Line, {{0, 0}, {100, 0}}, 20);
// The point (5, 5) is 5 away from both segments and lies on the straight way from the last point
// back to the first. That it misses shows that a polyline is neither filled nor closed.
const ShapeSpec kBend = makeShape(ShapeSpec::Kind::Polyline, {{0, 0}, {10, 0}, {10, 10}});

// The oval has its centre at (10, 5) and radii 10 and 5. For (1, 1) the sum is 0.9^2 + 0.8^2 =
// 1.45, above 1, so it misses though it lies in the box; for (19.5, 5) it is 0.9025, a hit. The
// edge of a box counts as inside. Lines measure the distance to the segment, so 3.9 past the end
// is still a hit.
const HitCase kHits[] = {
    {"BoxInside", kBox, {5, 15}, true},
    {"BoxEdge", kBox, {10, 20}, true},
    {"BoxOutside", kBox, {11, 5}, false},
    {"OvalCentre", kOval, {10, 5}, true},
    {"OvalNearEnd", kOval, {19.5, 5}, true},
    {"OvalBoxCorner", kOval, {1, 1}, false},
    {"StarTip", kStar, {0, -8}, true},
    {"StarCentreIsEvenOddOutside", kStar, {0, 0}, false},
    {"StarFarAway", kStar, {20, 20}, false},
    {"ThinLineWithinGrab", kThin, {50, 3.9}, true},
    {"ThinLineBeyondGrab", kThin, {50, 4.1}, false},
    {"ThinLinePastItsEnd", kThin, {103.9, 0}, true},
    {"ThickLineWithinHalfWidth", kThick, {50, 9.9}, true},
    {"ThickLineOutside", kThick, {50, 10.1}, false},
    {"BendSecondSegment", kBend, {12, 5}, true},
    {"BendInsideTheCorner", kBend, {5, 5}, false},
};

class HitTest : public testing::TestWithParam<HitCase> {};

TEST_P(HitTest, ContainsFollowsTheShape) {
  EXPECT_EQ(GetParam().shape.contains(GetParam().point), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Shape, HitTest, testing::ValuesIn(kHits),
                         [](const auto& info) { return std::string(info.param.name); });

// With a radius of 5 the point (0.1, 0.1) is about 6.9 from the corner's centre at (5, 5), so it
// lies outside the drawn curve. It must still hit, since the radius plays no part in the test.
TEST(Shape, RoundedRectangleHitsAsItsBox) {
  ShapeSpec rounded = kBox;
  rounded.radius = 5;
  EXPECT_TRUE(rounded.contains({0.1, 0.1}));
}

// The thick line would reach from -10 to 10 if its stroke counted; its bounds stay flat at 0. A
// shape without points must give an empty rectangle.
TEST(Shape, BoundsSpanThePointsWithoutTheStroke) {
  const Rect star = kStar.bounds();
  EXPECT_EQ(star.left, -9.5);
  EXPECT_EQ(star.top, -10);
  EXPECT_EQ(star.right, 9.5);
  EXPECT_EQ(star.bottom, 8.1);
  const Rect thick = kThick.bounds();
  EXPECT_EQ(thick.top, 0);
  EXPECT_EQ(thick.bottom, 0);
  EXPECT_TRUE(ShapeSpec{}.bounds().empty());
}

// With labels on frames 3 and 6, frame 5 still belongs to "a" and frame 9 to "b", while frames 1
// and 2 come before the first label and give an empty string. The way back, from label to frame,
// yields nullopt for an unknown name, so it cannot be mistaken for a frame.
TEST(Labels, TheLabelInEffectIsTheNearestAtOrBefore) {
  ClipClass cls;
  cls.frames = 9;
  cls.labels = {{3, "a"}, {6, "b"}};
  const std::pair<int, const char*> cases[] = {{1, ""}, {2, ""}, {3, "a"}, {5, "a"}, {6, "b"}, {9, "b"}};
  for (const auto& [frame, label] : cases) EXPECT_EQ(cls.labelInEffect(frame), label) << frame;
  EXPECT_EQ(cls.frameOfLabel("b"), 6);
  EXPECT_EQ(cls.frameOfLabel("c"), std::nullopt);
}

// The copies differ in their frame count alone, so finding 2 afterwards proves that the refused
// add left the first class untouched. The loader's duplicate message, which names the earlier
// definition, depends on that. A name that was not added gives null.
TEST(Library, RefusesASecondClassOfTheSameName) {
  ClipLibrary library;
  ClipClass first;
  first.name = "A";
  first.frames = 2;
  ClipClass second = first;
  second.frames = 3;
  EXPECT_TRUE(library.add(first));
  EXPECT_FALSE(library.add(second));
  ASSERT_NE(library.find("A"), nullptr);
  EXPECT_EQ(library.find("A")->frames, 2);
  EXPECT_EQ(library.find("B"), nullptr);
}

}  // namespace
}  // namespace ebook
