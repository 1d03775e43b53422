/*
 * Runs small books in a scripted session to check how a clip's timeline builds and drops children,
 * in what order frame scripts run, and how labels, playing and keyframes behave. Recorder clips
 * append a line to a shared journal as their frame scripts run, and the tests compare that journal
 * after each move. The last tests stand alone, with books of their own for playback, interpolation
 * and a class nested in itself.
 */
#include <gtest/gtest.h>

#include "Recorder.hpp"
#include "support/YamlBook.hpp"

namespace ebook {
namespace {

using test::bookFromYaml;
using Journal = std::vector<std::string>;

// The spans overlap on purpose: a lives on frames 1-2, b on 2-3 and keep on all three, so going
// from 1 to 2 adds a child and going from 2 to 3 removes one.
const char* kPages = R"(
class: Root
frames: 3
labels: {1: fr0, 3: fr2}
layers:
  - items:
      - {frames: 1-2, clip: Rec, name: a}
      - {frames: 2-3, clip: Rec, name: b}
  - items:
      - {frames: all, clip: Outer, name: keep}
---
class: Rec
frames: 2
---
class: Outer
layers:
  - items:
      - {clip: Rec, name: inner}
)";

// Declaration order matters: the journal must exist before the registry that takes it, and the
// book and registry before the session.
struct TimelineTest : ::testing::Test {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  ClipRegistry registry = test::recorderRegistry(journal, "b");
  Book book = bookFromYaml("Root", test::recorded(kPages, {"Root", "Rec", "Outer"}), registry);
  ScriptedSession session{book, registry};
  Clip& root = session.start();
  // Empties the journal while returning it, so each comparison sees just the entries since the
  // last take. Tests call it first to drop the entries made at creation.
  Journal take() { return std::exchange(*journal, {}); }
};

TEST_F(TimelineTest, CreationRunsFrameOneScriptsChildrenFirstInLayerOrder) {
  // Worked through: a comes from the first layer, then keep from the second, whose own child inner
  // runs before it, and the root last. b is absent because its span starts at frame 2.
  EXPECT_EQ(take(), (Journal{"a:1-b", "inner:1-b", "keep:1-b", "Root:1"}));
}

TEST_F(TimelineTest, EnteringAFrameBuildsEveryNewChildBeforeAnyScriptRuns) {
  take();
  Node* a = root.child("a");
  root.showFrame(2);
  // b's own script already finds b among its parent's children; the root's runs last.
  EXPECT_EQ(take(), (Journal{"b:1+b", "Root:2-b"}));
  EXPECT_EQ(root.child("a"), a) << "a child spanning both frames keeps its node and state";
  root.showFrame(3);
  EXPECT_EQ(root.child("a"), nullptr) << "leaving a child's span discards it";
  EXPECT_NE(root.child("b"), nullptr);
}

TEST_F(TimelineTest, AGotoToTheFrameShownRunsNothingAndReEntryRunsAgain) {
  take();
  root.showFrame(1);
  EXPECT_TRUE(take().empty());
  root.showFrame(2);
  take();
  root.showFrame(1);
  EXPECT_EQ(take(), (Journal{"Root:1-b"})) << "a kept its node, so only the root's frame-1 script runs again";
  EXPECT_EQ(root.child("b"), nullptr);
}

TEST_F(TimelineTest, ChildrenAddedByCodeStayAboveTheTimelineAcrossFrames) {
  auto extra = session.stage().create("Rec");
  extra->setName("extra");
  root.addChild(extra);
  root.showFrame(2);
  root.showFrame(3);
  ASSERT_EQ(root.child("extra"), extra.get());
  EXPECT_EQ(root.children().back().get(), extra.get());
  // b is built on frame 2, after keep already exists, yet it must go in below keep because its
  // layer comes first.
  EXPECT_LT(root.indexOf(root.child("b")), root.indexOf(root.child("keep"))) << "authored layer order";
}

TEST_F(TimelineTest, LabelInEffectIsTheNearestLabelAtOrBefore) {
  // Frame 2 has no label of its own, so it reports fr0 from frame 1.
  const std::vector<std::pair<int, std::string>> rows{{1, "fr0"}, {2, "fr0"}, {3, "fr2"}};
  for (auto& [frame, label] : rows) {
    root.showFrame(frame);
    EXPECT_EQ(root.currentLabel(), label) << "frame " << frame;
  }
  EXPECT_TRUE(root.showFrame("fr2"));
  // An unknown label returns false and leaves the clip where it was, on frame 3.
  EXPECT_FALSE(root.showFrame("fr9"));
  EXPECT_EQ(root.currentFrame(), 3);
}

TEST(TimelinePlay, APlayingClipAdvancesAtTheFrameRateAndWrapsToFrameOne) {
  auto journal = std::make_shared<Journal>();
  ClipRegistry registry = test::recorderRegistry(journal);
  Book book = bookFromYaml("Spin", test::recorded("class: Spin\nframes: 3\nautoplay: true\n", {"Spin"}), registry);
  ScriptedSession session(book, registry);
  Clip& root = session.start();
  // Three frames at 24 a second take 125 ms: 1 to 2, 2 to 3, then 3 back to 1. With the run at
  // creation that makes four journal entries.
  session.advance(1000.0 / 24 * 3);
  EXPECT_EQ(root.currentFrame(), 1);
  EXPECT_EQ(*journal, (Journal{"Spin:1", "Spin:2", "Spin:3", "Spin:1"}));
  root.stop();
  session.advance(1000);
  EXPECT_EQ(root.currentFrame(), 1);
}

TEST(TimelineKeys, KeyframesInterpolateAndEase) {
  Book book = bookFromYaml("Anim", R"(
class: Anim
frames: 9
layers:
  - items:
      - frames: 1-9
        name: dot
        rect: {x: 0, y: 0, w: 10, h: 10}
        at: [5, 7]
        keys:
          - {frame: 1, x: 0, alpha: 0}
          - {frame: 5, x: 100, alpha: 1, ease: in}
          - {frame: 9, x: 200}
)");
  ClipRegistry none;
  ScriptedSession session(book, none);
  Clip& root = session.start();
  Node* dot = root.child("dot");
  // Frame 3 is halfway from key 1 to key 5, giving x 50 and alpha 0.5. The ease on key 5 shapes
  // the stretch that starts there: at frame 7, halfway to key 9, the progress is 0.25 instead of
  // 0.5, so x is 100 + 0.25 * 100 = 125. Key 9 gives no alpha, so it stays 1.
  const std::vector<std::tuple<int, double, double>> rows{{1, 0, 0}, {3, 50, 0.5}, {5, 100, 1}, {7, 125, 1}, {9, 200, 1}};
  for (auto& [frame, x, alpha] : rows) {
    root.showFrame(frame);
    EXPECT_DOUBLE_EQ(dot->x(), x) << "frame " << frame;
    EXPECT_DOUBLE_EQ(dot->alpha(), alpha) << "frame " << frame;
    EXPECT_DOUBLE_EQ(dot->y(), 7) << "unkeyed values keep the placement's own";
  }
}

TEST(TimelineBuild, AClassThatContainsItselfStopsAtTheNestingLimit) {
  // The loader refuses such a book; the runtime must still not recurse without end.
  Book book;
  book.info.rootClass = "Loop";
  ClipClass loop;
  loop.name = "Loop";
  Placement self;
  self.content = ClipRef{"Loop"};
  loop.layers.push_back({"", {self}});
  book.library.add(loop);
  ClipRegistry none;
  ScriptedSession session(book, none);
  Clip& root = session.start();
  int depth = 0;
  // Follows the first child down until a node has none, so depth counts the nested copies. The
  // bounds leave the exact limit free while proving that nesting happens and ends.
  for (Node* n = &root; !n->children().empty(); n = n->children().front().get()) ++depth;
  EXPECT_GT(depth, 10);
  EXPECT_LT(depth, 100);
}

}  // namespace
}  // namespace ebook
