/*
 * Sends pointer positions to a small board and checks which node is hit, which handlers run and in
 * what order. Listeners write each event to a list as text, so one comparison covers kind,
 * receiver, target and sequence. Other tests move, hide, resize or remove nodes and look at how
 * hit testing, hover, dragging and bounds follow.
 */
#include <gtest/gtest.h>

#include "platform/Clip.hpp"
#include "support/YamlBook.hpp"

namespace ebook {
namespace {

// Two buttons side by side, each made of two touching parts, over a background.
const char* kBoard = R"(
class: Board
layers:
  - items:
      - {name: back, clip: Pad, at: [0, 0]}
      - {name: left, clip: Button, at: [100, 100]}
      - {name: right, clip: Button, at: [300, 100]}
---
class: Pad
layers:
  - items:
      - {rect: {x: 0, y: 0, w: 600, h: 400, fill: "#eee"}}
---
class: Button
frames: 2
layers:
  - items:
      - {name: top, clip: Part, at: [0, 0]}
      - {name: bottom, clip: Part, at: [0, 50]}
---
class: Part
layers:
  - items:
      - {rect: {x: 0, y: 0, w: 100, h: 50, fill: "#f00"}}
)";

// An entry reads `event:receiver<target`: `click:left<top` is a click on the part `top` as it
// reaches `left`. The name table is indexed by the event's number, so its order must match the
// Event enumerators. A receiver without a name, such as the root, leaves its place empty.
struct Listener {
  std::vector<std::string> events;
  void note(const EventInfo& e) {
    static const char* names[] = {"press", "click", "release", "enter", "leave", "focus"};
    events.push_back(std::string(names[int(e.type)]) + ":" + e.currentTarget->name() + "<" +
                     (e.target ? e.target->name() : "-"));
  }
  void removeTarget(const EventInfo& e) { e.currentTarget->removeFromParent(); }
};

// Members are built in the order they stand in: the session needs the book and the registry, and
// the node references need the started root.
struct PointerTest : ::testing::Test {
  Book book = test::bookFromYaml("Board", kBoard);
  ClipRegistry none;
  ScriptedSession s{book, none};
  Clip& root = s.start();
  Node& left = *root.child("left");
  Node& right = *root.child("right");
  Listener l;
  void listen(Node& n, std::initializer_list<Event> events) {
    for (Event e : events) n.on(e, &l, &Listener::note);
  }
};

TEST_F(PointerTest, PressClickAndReleaseAnywhere) {
  listen(left, {Event::Press, Event::Click});
  s.stage().onRelease(&l, &Listener::note);
  s.clickAt({150, 120});  // on left/top: bubbles to left
  s.stage().pointerDown({150, 120});
  s.stage().pointerUp({350, 120});  // up elsewhere: no click, but a release
  // The release comes before the click. In the second half the pointer goes up over `right`, yet
  // the release still names `top`, where the press began.
  EXPECT_EQ(l.events, (std::vector<std::string>{"press:left<top", "release:<top", "click:left<top",
                                                "press:left<top", "release:<top"}));
}

TEST_F(PointerTest, WiringTheSameHandlerTwiceAddsNothing) {
  listen(left, {Event::Click, Event::Click});
  left.on(Event::Click, &l, &Listener::note);
  s.clickAt({150, 120});
  EXPECT_EQ(l.events.size(), 1u);
  // One off() is enough, since repeated wiring left a single entry.
  left.off(Event::Click, &l, &Listener::note);
  s.clickAt({150, 120});
  EXPECT_EQ(l.events.size(), 1u);
}

TEST_F(PointerTest, EnterAndLeaveConcernANodeAsAWhole) {
  listen(left, {Event::Enter, Event::Leave});
  listen(right, {Event::Enter, Event::Leave});
  s.moveTo({150, 120});
  // `top` covers y 100 to 150 and `bottom` 150 to 200 on the stage, so this crosses between parts
  // without leaving the button. The target recorded for these events is the button itself, not the
  // part.
  s.moveTo({150, 170});  // from top part to bottom part: still inside left
  s.moveTo({350, 120});
  s.moveTo({550, 350});  // the background
  EXPECT_EQ(l.events, (std::vector<std::string>{"enter:left<left", "leave:left<left", "enter:right<right",
                                                "leave:right<right"}));
}

TEST_F(PointerTest, TheTwoPointerFlagsChooseTheTarget) {
  struct Row {
    bool takes, whole;
    std::string target;
  };
  // `whole` makes the button answer in place of its parts. Without `takes`, the parts can still be
  // hit on their own, but a button that is whole and takes nothing lets the pointer through to the
  // background.
  const std::vector<Row> rows{{true, false, "top"}, {true, true, "left"}, {false, false, "top"}, {false, true, "back"}};
  for (const Row& r : rows) {
    left.setTakesPointer(r.takes);
    left.setPointerAsWhole(r.whole);
    Node* hit = s.stage().hitTest({150, 120});
    EXPECT_EQ(hit ? hit->name() : "-", r.target) << "takes=" << r.takes << " whole=" << r.whole;
  }
}

TEST_F(PointerTest, HoverFollowsTreeChangesUnderAStillPointer) {
  listen(left, {Event::Enter, Event::Leave});
  s.moveTo({150, 120});
  left.setVisible(false);
  s.advance(1);  // any operation re-evaluates the hover
  left.setVisible(true);
  s.advance(1);
  EXPECT_EQ(l.events, (std::vector<std::string>{"enter:left<left", "leave:left<left", "enter:left<left"}));
}

TEST_F(PointerTest, ANodeCanRemoveItselfInsideItsOwnHandler) {
  // Wired ahead of the note, so the button is already out of the tree when the note is written.
  left.on(Event::Click, &l, &Listener::removeTarget);
  listen(left, {Event::Click});
  listen(root, {Event::Click});
  s.clickAt({150, 120});
  EXPECT_EQ(root.child("left"), nullptr);
  // Handlers already under way finish, and the event still reaches the old ancestors.
  EXPECT_EQ(l.events, (std::vector<std::string>{"click:left<top", "click:<top"}));
  s.clickAt({150, 120});
  // The second click falls on the background and adds one entry, from the root.
  EXPECT_EQ(l.events.size(), 3u);
}

TEST_F(PointerTest, DraggingKeepsTheGrabOffsetUntilStopped) {
  s.moveTo({110, 130});
  // The grab is 10 right and 30 below the button's corner at (100, 100). With the pointer at (210,
  // 180) the corner belongs at (200, 150).
  s.stage().followPointer(left);
  s.moveTo({210, 180});
  EXPECT_EQ(Point(left.x(), left.y()), (Point{200, 150}));
  s.stage().stopFollowing();
  s.moveTo({0, 0});
  EXPECT_EQ(Point(left.x(), left.y()), (Point{200, 150}));
}

TEST_F(PointerTest, BoundingBoxesCompareInOneSpaceAndSizeSetsScale) {
  root.setScaleX(2);
  EXPECT_FALSE(left.bounds(&root).intersects(right.bounds(&root)));
  // In the root's own space `left` now spans x 250 to 350 and `right` 300 to 400, so they overlap.
  // Before, `left` ended at 200.
  left.setX(250);
  EXPECT_TRUE(left.bounds(&root).intersects(right.bounds(&root)));
  EXPECT_DOUBLE_EQ(left.bounds(nullptr).width(), 200) << "stage space includes the root's scale";
  right.setVisible(false);
  // The two parts make the button 100 by 100, so a width of 50 gives scale 0.5 and a height of 300
  // gives scale 3. Being hidden must not upset this.
  right.setWidth(50);
  right.setHeight(300);
  right.setVisible(true);
  EXPECT_DOUBLE_EQ(right.scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(right.scaleY(), 3);
  EXPECT_DOUBLE_EQ(right.width(), 50);
}

}  // namespace
}  // namespace ebook
