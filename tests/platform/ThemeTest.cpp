/*
 * Checks how a colour written as "@name" is resolved: against the theme of the nearest enclosing
 * class, and otherwise against the book's theme. The first half parses one clips text straight
 * into a library, runs it in a scripted session and reads the resolved fills from the live nodes.
 * The second half writes small faulty books to disk and compares the loader's whole error list
 * with one expected line, position included.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/BookLoader.hpp"
#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

// No class in kClips sets "ink", so it shows the fall back to the book, while "accent" is
// overridden by Unit. The list goes both into the book's info and to parseClips, so both work from
// the same names.
const std::vector<ThemeColor> kTheme = {{"accent", *Color::parse("#112233")}, {"ink", *Color::parse("#000")}};

// A shared button drawn in "@accent", once on the plain root and once inside a unit with its own accent.
const char* kClips = R"(
class: Root
frames: 2
layers:
  - items:
      - {clip: Button, name: plain}
      - {clip: Unit, name: unit}
      - {frames: 2, clip: Unit, name: later}
---
class: Unit
theme: {accent: "#aa0000"}
layers:
  - items:
      - {clip: Button, name: button}
      - {text: {value: "Hi", color: "@ink"}, name: label}
---
class: Button
layers:
  - items:
      - {rect: {w: 10, h: 10, fill: "@accent", stroke: "#fff"}, name: face}
)";

// The members initialise in the order they are declared, and each needs the ones before it: the
// session is built from book and registry, and root comes from starting the session.
struct Themed : ::testing::Test {
  Book book = [] {
    Book b;
    b.info.rootClass = "Root";
    b.info.theme = kTheme;
    std::vector<std::string> errors;
    parseClips(kClips, "clips/test.yaml", b.library, errors, {}, b.info.theme);
    checkReferences(b.library, errors);
    // ADD_FAILURE records the error and goes on; an ASSERT macro would not compile here, since it
    // returns void from a lambda that returns a Book.
    for (const auto& e : errors) ADD_FAILURE() << e;
    return b;
  }();
  ClipRegistry registry;
  ScriptedSession session{book, registry};
  Clip& root = session.start();

  static Color fillOf(Node* button) {
    // The cast is unchecked, so the button passed in must have a shape child called "face" with a
    // fill.
    auto* face = static_cast<ShapeNode*>(button->child("face"));
    return *face->spec().paint.fill;
  }
  static bool sameRgb(Color a, const char* hex) {
    const Color b = *Color::parse(hex);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }
};

TEST_F(Themed, AThemeColourTakesTheNearestEnclosingClassesValueElseTheBooks) {
  EXPECT_TRUE(sameRgb(fillOf(root.child("plain")), "#112233"));
  EXPECT_TRUE(sameRgb(fillOf(root.child("unit")->child("button")), "#aa0000"));
  auto* label = root.child("unit")->child("label")->asText();
  EXPECT_TRUE(sameRgb(label->spec().style.color, "#000")) << "a colour the unit does not set is the book's";
  // "later" is placed on frame 2 alone, so its Unit and the button inside are built during this
  // call, not at the start.
  root.showFrame(2);
  EXPECT_TRUE(sameRgb(fillOf(root.child("later")->child("button")), "#aa0000")) << "built on a later frame";
}

TEST_F(Themed, ACloneAddedByCodeTakesTheColoursOfWhereItGoesAndFollowsAMove) {
  auto made = session.stage().create("Button");
  ASSERT_TRUE(made);
  // Here the clone has no parent yet, so no class theme encloses it and the book's accent applies.
  EXPECT_TRUE(sameRgb(fillOf(made.get()), "#112233"));
  root.child("unit")->addChild(made);
  EXPECT_TRUE(sameRgb(fillOf(made.get()), "#aa0000"));
  // Adding the node to a second parent moves it, and its colour is resolved afresh from the new
  // place.
  root.addChild(made);
  EXPECT_TRUE(sameRgb(fillOf(made.get()), "#112233")) << "moved out of the unit, it is plain again";
}

// The name doubles as test name and directory name, so it must be unique and made of letters,
// digits or underscores.
struct BadTheme {
  const char* name;
  const char* book;
  const char* clips;
  const char* error;
};

class ThemeErrors : public ::testing::TestWithParam<BadTheme> {};

TEST_P(ThemeErrors, PointAtTheValue) {
  const BadTheme& c = GetParam();
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("theme-" + std::string(c.name));
  // Files left by an earlier run would otherwise be loaded along with the new ones.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "clips");
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before loadBook reads it.
  std::ofstream(dir / "book.yaml") << c.book;
  std::ofstream(dir / "clips/a.yaml") << c.clips;
  EXPECT_EQ(loadBook(dir.string(), ClipRegistry{}).errors, std::vector<std::string>{c.error});
}

INSTANTIATE_TEST_SUITE_P(
    Loader, ThemeErrors,
    ::testing::Values(
        BadTheme{"UnknownName", "root: A\ntheme: {accent: \"#123\", ink: \"#000\"}\n",
                 "class: A\nlayers:\n  - items:\n      - {rect: {w: 1, fill: \"@acent\"}}\n",
                 "clips/a.yaml:4:29: unknown theme colour 'acent' (book.yaml's theme has accent, ink)"},
        BadTheme{"NoBookTheme", "root: A\n", "class: A\nlayers:\n  - items:\n      - {rect: {w: 1, fill: \"@accent\"}}\n",
                 "clips/a.yaml:4:29: unknown theme colour 'accent' (book.yaml has no 'theme')"},
        BadTheme{"ClassSetsAnUnknownName", "root: A\ntheme: {accent: \"#123\"}\n", "class: A\ntheme: {acent: \"#fff\"}\n",
                 "clips/a.yaml:2:9: 'acent' is not one of the theme colours of book.yaml"},
        BadTheme{"ClassSetsAThemeColourToAnother", "root: A\ntheme: {accent: \"#123\", ink: \"#000\"}\n",
                 "class: A\ntheme: {accent: \"@ink\"}\n",
                 "clips/a.yaml:2:17: a class's theme gives plain colours (\"#rrggbb\"), not other theme colours"},
        BadTheme{"BookNameNotPlain", "root: A\ntheme: {\"dark blue\": \"#123\"}\n", "class: A\n",
                 "book.yaml:2:9: theme colour names are plain names (letters, digits, '-' and '_'); 'dark blue' is not"},
        BadTheme{"UnquotedBookColour", "root: A\ntheme:\n  accent: #123\n", "class: A\n",
                 "book.yaml:3:10: 'accent' has no colour (quote it: \"#rrggbb\")"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ebook
