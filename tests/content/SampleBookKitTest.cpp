/*
 * Checks that shared controls, page numbers and try-again panels look and stand alike across the
 * sample book. Each test opens one class at a time as the root of its own book and session, shows
 * its frames and reads class names and stage positions from the node tree. For the comparisons
 * across units, the first item met becomes the model and later ones are held against it. Nodes
 * gathered on one frame are used before the next frame is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "platform/Clip.hpp"
#include "platform/TextField.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

// The sample book's four units share one kit: what a pupil finds in one unit stands at the same place,
// drawn by the same class, in every other.
const char* const kNavigators[] = {"Unit1_A", "Unit2_A", "Unit3_A", "Unit4_A"};

struct Spot {
  std::string cls;
  Rect box;  // on the stage
};

// "Page 12": the page number's text.
bool isPageNumber(std::string_view text) {
  constexpr std::string_view prefix = "Page ";
  // A bare "Page " has to be refused here, because `all_of` is true for an empty range. "Page 12"
  // passes, while "Page 1a" and "page 1" don't.
  if (!text.starts_with(prefix) || text.size() == prefix.size()) return false;
  text.remove_prefix(prefix.size());
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Each edge is compared separately and must be less than half a unit away: 10 and 10.4 match, 10
// and 10.5 don't.
bool sameBox(Rect a, Rect b) {
  return std::abs(a.left - b.left) < 0.5 && std::abs(a.top - b.top) < 0.5 && std::abs(a.right - b.right) < 0.5 &&
         std::abs(a.bottom - b.bottom) < 0.5;
}

// Visits a node before its children and includes hidden ones, so a visitor that wants only what is
// shown must test for it. The visitor must not add or remove nodes, since the child lists are
// being walked.
void forEachNode(Node& n, const std::function<void(Node&)>& visit) {
  visit(n);
  for (auto& c : n.children()) forEachNode(*c, visit);
}

// Opens any class as the root, a try-again panel as well as a navigator. The order of the members
// matters: they are initialised as declared, the session needs the finished book, and `nav` comes
// from starting the session.
struct OpenUnit {
  explicit OpenUnit(const char* navigator) : book(withRoot(navigator)), session(book, test::registry()) {}
  static Book withRoot(const char* navigator) {
    Book b = test::sampleBook();
    b.info.rootClass = navigator;
    return b;
  }
  Book book;
  ScriptedSession session;
  Clip& nav = session.start();
};

TEST(SampleBookKit, PageArrowsAndTabsStandAtOnePlaceWithOneClassInEveryUnit) {
  std::map<std::string, Spot> first;
  for (const char* navigator : kNavigators) {
    OpenUnit unit(navigator);
    for (const char* name : {"back_mc", "next_mc", "btn0", "btn1", "btn2"}) {
      Node* control = unit.nav.child(name);
      ASSERT_NE(control, nullptr) << navigator << " has no " << name;
      const Spot spot{control->className(), control->bounds(nullptr)};
      // `emplace` keeps an entry that already exists, so unit 1 sets the model, is compared with
      // itself, and the other units are compared with it.
      auto [it, added] = first.emplace(name, spot);
      EXPECT_EQ(spot.cls, it->second.cls) << navigator << "/" << name;
      EXPECT_TRUE(sameBox(spot.box, it->second.box)) << navigator << "/" << name << " is not where unit 1 has it";
    }
  }
}

TEST(SampleBookKit, EveryPageShowsItsNumberInOneStyleAtOnePlace) {
  std::optional<TextSpec> model;
  std::optional<Point> modelOrigin;
  for (const char* navigator : kNavigators) {
    OpenUnit unit(navigator);
    for (int page = 1; page <= unit.nav.totalFrames(); ++page) {
      unit.nav.showFrame(page);
      std::vector<TextField*> numbers;
      forEachNode(unit.nav, [&](Node& n) {
        if (TextField* t = n.asText(); t && n.visible() && isPageNumber(t->text()))
          numbers.push_back(t);
      });
      // Exactly one visible number is required, and the assertion must stop the test here because
      // `numbers[0]` is read next.
      ASSERT_EQ(numbers.size(), 1u) << navigator << " page " << page;
      EXPECT_EQ(numbers[0]->text(), "Page " + std::to_string(page));
      TextSpec spec = numbers[0]->spec();
      const Point origin = numbers[0]->localToGlobal(spec.origin);
      // The text differs on each page and was checked above, so it is cleared before the style is
      // compared.
      spec.value.clear();
      spec.style.color.r = spec.style.color.g = spec.style.color.b = 0;  // the unit's own shade of one theme colour
      // The comma puts both assignments under the `if`, so the model's style and origin come from
      // the same page.
      if (!model) model = spec, modelOrigin = origin;
      EXPECT_EQ(spec, *model) << navigator << " page " << page;
      EXPECT_NEAR(origin.x, modelOrigin->x, 0.5) << navigator << " page " << page;
      EXPECT_NEAR(origin.y, modelOrigin->y, 0.5) << navigator << " page " << page;
    }
  }
  ASSERT_TRUE(model);
  EXPECT_NE(model->style.color.slot, 0) << "the page number is drawn in a theme colour";
}

TEST(SampleBookKit, CheckAndTryAgainStandAtOnePlaceWithOneClassInEveryExercise) {
  std::map<std::string, Spot> first;
  int exercises = 0;
  for (const char* navigator : kNavigators) {
    OpenUnit unit(navigator);
    for (int page = 1; page <= unit.nav.totalFrames(); ++page) {
      unit.nav.showFrame(page);
      forEachNode(unit.nav, [&](Node& n) {
        Node* check = n.child("checkBtn");
        // A node counts as an exercise only when it has both buttons. It is counted again on each
        // page where it is found.
        if (!check || !n.child("againBtn")) return;
        ++exercises;
        for (Node* button : {check, n.child("againBtn")}) {
          const Spot spot{button->className(), button->bounds(nullptr)};
          auto [it, added] = first.emplace(button->name(), spot);
          EXPECT_EQ(spot.cls, it->second.cls) << navigator << " page " << page << " " << button->name();
          EXPECT_TRUE(sameBox(spot.box, it->second.box)) << navigator << " page " << page << " " << button->name();
        }
      });
    }
  }
  // Without the total, renamed buttons would leave nothing to compare and the test would still
  // pass.
  EXPECT_EQ(exercises, 18);
}

// What a try-again panel shows on one of its frames: its card, the card's heading, and what the card
// holds below the heading (the message or the hints, top to bottom).
struct TryAgainFrame {
  // The pointers lead into the panel's tree and are to be read before it shows another frame.
  // `card` and `heading` stay null when nothing matches.
  const Node* card = nullptr;
  const Node* heading = nullptr;
  std::vector<const Node*> held;
  int hints = 0;
};

// Hints are known by class name: for panel Wrong1a, a child whose class begins with `Wrong1aHint`.
// Text fields are held too but not counted as hints. `held` follows child order, which the test
// expects to run from top to bottom.
TryAgainFrame tryAgainFrame(Clip& panel, int frame) {
  panel.showFrame(frame);
  TryAgainFrame f;
  for (auto& c : panel.children()) {
    if (c->className().starts_with("KitWrongCard")) f.card = c.get();
    const bool hint = c->className().starts_with(panel.className() + "Hint");
    f.hints += hint;
    if (hint || c->asText()) f.held.push_back(c.get());
  }
  if (f.card)
    for (auto& c : f.card->children())
      if (c->className() == "KitWrongHeading") f.heading = c.get();
  return f;
}

// Every frame of a unit's try-again panel shows one card sized for what it holds: frame 2 its message,
// frame n + 1 the first n hints, below the card's heading and clear of each other, with room to spare
// around them but no room left for another hint.
TEST(SampleBookKit, EachFrameOfATryAgainPanelHoldsItsHintsInsideOneCard) {
  constexpr double kRoom = 12;
  for (const char* name : {"Wrong1a", "Wrong2a", "Wrong3a", "Wrong4a"}) {
    OpenUnit panel(name);
    // Frame 3 is the one with a single hint, and that hint's height is the measure of "room for
    // another" below.
    const TryAgainFrame firstHint = tryAgainFrame(panel.nav, 3);
    ASSERT_EQ(firstHint.hints, 1) << name;
    const double hintHeight = firstHint.held[0]->bounds(nullptr).height();
    for (int frame = 2; frame <= panel.nav.totalFrames(); ++frame) {
      const TryAgainFrame f = tryAgainFrame(panel.nav, frame);
      const std::string where = std::string(name) + " frame " + std::to_string(frame);
      ASSERT_NE(f.card, nullptr) << where;
      ASSERT_NE(f.heading, nullptr) << where;
      ASSERT_FALSE(f.held.empty()) << where;
      EXPECT_EQ(f.hints, frame - 2) << where;
      const Rect card = f.card->bounds(nullptr);
      // `lowest` is the bottom edge of what has been passed so far, first the heading, then each
      // item. With a heading ending at 100 and hints 40 high, the next item must start at 112 or
      // later but before 140.
      double lowest = f.heading->bounds(nullptr).bottom;
      for (const Node* item : f.held) {
        const Rect box = item->bounds(nullptr);
        EXPECT_GE(box.left - card.left, kRoom) << where << " " << item->className();
        EXPECT_GE(card.right - box.right, kRoom) << where << " " << item->className();
        EXPECT_GE(box.top - lowest, kRoom) << where << " " << item->className();
        EXPECT_LT(box.top - lowest, hintHeight) << where << " " << item->className();
        lowest = box.bottom;
      }
      EXPECT_GE(card.bottom - lowest, kRoom) << where;
      EXPECT_LT(card.bottom - lowest, hintHeight) << where << ": the card has room for another hint";
    }
  }
}
}  // namespace
}  // namespace ebook
