#include <gtest/gtest.h>

#include "exercises/ExerciseBook.hpp"
#include "names/MediaPaths.hpp"

namespace ebook::test {
namespace {

using Paths = std::vector<std::string>;
const std::string kTrue(media::kTrue), kFalse(media::kFalse);

std::string drag(unsigned i) { return "drag" + std::to_string(i); }
std::string drop(unsigned i) { return "drop" + std::to_string(i); }

class EveryDragDrop : public testing::TestWithParam<DragDropCase> {
 protected:
  EveryDragDrop() : run(GetParam().cls, yamlOf(GetParam())) {}

  void expectHome(unsigned i) {
    EXPECT_EQ(run.node(drag(i)).x(), slotX(i)) << drag(i);
    EXPECT_EQ(run.node(drag(i)).y(), kItemY) << drag(i);
    EXPECT_EQ(run.clip(drag(i)).currentFrame(), 1) << drag(i);
  }
  void expectOn(unsigned i, unsigned target) {
    EXPECT_EQ(run.node(drag(i)).x(), run.node(drop(target)).x()) << drag(i);
    EXPECT_EQ(run.node(drag(i)).y(), run.node(drop(target)).y()) << drag(i);
    EXPECT_EQ(run.clip(drag(i)).currentFrame(), 2) << drag(i);
  }
  void placeAll() {
    for (unsigned i = 0; i < GetParam().pairs; ++i) run.dragOnto(drag(i), drop(i));
  }

  ExerciseRun run;
};

TEST_P(EveryDragDrop, SolvedShowsTheCorrectOverlayAndLocksUntilTryAgain) {
  placeAll();
  for (unsigned i = 0; i < GetParam().pairs; ++i) expectOn(i, i);
  run.click("checkBtn");
  Clip* good = run.only(GetParam().good);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->x(), -532);
  EXPECT_EQ(good->y(), -260);
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());

  // Nothing moves and the check does nothing, even after the overlay is closed.
  run.closeOverlay(GetParam().good);
  run.moveItem(drag(0), {0, -300});
  expectOn(0, 0);
  EXPECT_FALSE(run.node("checkBtn").handCursor());
  run.played();
  run.click("checkBtn");
  EXPECT_TRUE(run.childrenOf(GetParam().good).empty());
  EXPECT_TRUE(run.childrenOf(GetParam().wrong).empty());

  run.click("againBtn");
  for (unsigned i = 0; i < GetParam().pairs; ++i) expectHome(i);
  EXPECT_TRUE(run.node("checkBtn").handCursor());
  EXPECT_TRUE(run.node("againBtn").handCursor());
  run.dragOnto(drag(0), drop(0));
  expectOn(0, 0);
}

// Item 0 and item 1 swap targets; every other item is right.
TEST_P(EveryDragDrop, WrongChecksSendTheWrongItemsHomeAndAlwaysShowFrame2) {
  run.dragOnto(drag(0), drop(1));
  run.dragOnto(drag(1), drop(0));
  for (unsigned i = 2; i < GetParam().pairs; ++i) run.dragOnto(drag(i), drop(i));
  run.played();
  for (int check = 1; check <= 3; ++check) {
    run.click("checkBtn");
    Clip* wrong = run.only(GetParam().wrong);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->currentFrame(), 2) << "check " << check;
    EXPECT_EQ(run.played(), Paths{kFalse}) << "check " << check;
    if (check == 2) run.closeOverlay(GetParam().wrong);
  }
  expectHome(0);
  expectHome(1);
  for (unsigned i = 2; i < GetParam().pairs; ++i) expectOn(i, i);

  // The wrong items' targets are free again and the right items can still be moved.
  run.dragOnto(drag(0), drop(0));
  expectOn(0, 0);
  run.moveItem(drag(2), {slotX(2), -250});
  expectHome(2);
}

TEST_P(EveryDragDrop, ACheckWithEveryItemAtHomeShowsTheWrongOverlayAndMovesNothing) {
  run.click("checkBtn");
  ASSERT_NE(run.only(GetParam().wrong), nullptr);
  for (unsigned i = 0; i < GetParam().pairs; ++i) expectHome(i);
}

// Set-up runs again at try again; the check it rewires must still count once.
TEST_P(EveryDragDrop, TryAgainWiresTheCheckOnce) {
  run.dragOnto(drag(0), drop(0));
  run.click("againBtn");
  run.dragOnto(drag(0), drop(0));
  run.played();
  run.click("checkBtn");
  EXPECT_EQ(run.played(), Paths{kFalse});
  EXPECT_EQ(run.childrenOf(GetParam().wrong).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DragDrop, EveryDragDrop, testing::ValuesIn(kDragDrops),
                         [](const auto& info) { return info.param.cls; });

// The moves of one item, on the three-pair exercise.
class DragDropMoves : public testing::Test {
 protected:
  DragDropMoves() : run("Symbol54copy2_237", dragDropYaml("Symbol54copy2_237", 3)) {}
  Point home(unsigned i) const { return {slotX(i), kItemY}; }
  Point slot(unsigned i) const { return {slotX(i), kSlotY}; }
  Point position(unsigned i) { return {run.node(drag(i)).x(), run.node(drag(i)).y()}; }
  int frame(unsigned i) { return run.clip(drag(i)).currentFrame(); }
  ExerciseRun run;
};

TEST_F(DragDropMoves, APressAndReleaseOnAPlacedItemKeepsItPlaced) {
  run.dragOnto(drag(0), drop(0));
  run.click(drag(0));
  EXPECT_EQ(position(0), slot(0));
  EXPECT_EQ(frame(0), 2);
  // The target is taken again: another item released on it goes home.
  run.dragOnto(drag(1), drop(0));
  EXPECT_EQ(position(1), home(1));
}

TEST_F(DragDropMoves, AnItemLiftedFromATargetCanGoBackOnIt) {
  run.dragOnto(drag(0), drop(0));
  run.moveItem(drag(0), {slotX(0) + 15, kSlotY + 5});
  EXPECT_EQ(position(0), slot(0));
  EXPECT_EQ(frame(0), 2);
}

TEST_F(DragDropMoves, ADropOnATakenTargetGoesHomeAndLeavesTheOldTargetFree) {
  run.dragOnto(drag(0), drop(0));
  run.dragOnto(drag(1), drop(1));
  run.dragOnto(drag(1), drop(0));
  EXPECT_EQ(position(1), home(1));
  EXPECT_EQ(frame(1), 1);
  EXPECT_EQ(position(0), slot(0));
  run.dragOnto(drag(2), drop(1));
  EXPECT_EQ(position(2), slot(1));
  EXPECT_EQ(frame(2), 2);
}

TEST_F(DragDropMoves, AnItemReleasedAwayFromEveryTargetGoesHomeAndFreesItsTarget) {
  run.dragOnto(drag(0), drop(0));
  run.moveItem(drag(0), {300, -300});
  EXPECT_EQ(position(0), home(0));
  EXPECT_EQ(frame(0), 1);
  run.dragOnto(drag(1), drop(0));
  EXPECT_EQ(position(1), slot(0));
}

// Targets 0 and 1 overlap, so item 1 on target 0 also meets its own and is right. Item 2 sits on target
// 1 and is wrong: the check sends it home and frees target 1 too, which nothing covers any more.
TEST(DragDropCheck, AWrongItemSentHomeFreesTheTargetItSatOn) {
  std::string drops, drags;
  const double dropX[] = {-450, -410, -200};
  for (unsigned i = 0; i < 3; ++i) {
    drops += "      - {clip: Slot, name: drop" + std::to_string(i) + ", at: " + at(dropX[i], kSlotY) + "}\n";
    drags += "      - {clip: Item, name: drag" + std::to_string(i) + ", at: " + at(slotX(i), kItemY) + "}\n";
  }
  ExerciseRun run("Symbol54copy2_237", "---\nclass: Symbol54copy2_237\nlayers:\n  - items:\n" + drops +
                                           "  - items:\n" + drags + "  - items:\n" + buttonsYaml());
  run.dragOnto(drag(1), drop(0));
  run.dragOnto(drag(2), drop(1));
  ASSERT_EQ(run.node(drag(2)).x(), dropX[1]);
  run.click("checkBtn");
  EXPECT_EQ(run.node(drag(2)).x(), slotX(2)) << "item 2 went home";
  EXPECT_EQ(run.node(drag(1)).x(), dropX[0]) << "item 1 is right and stays";
  run.closeOverlay("Wrong4a");
  run.dragOnto(drag(0), drop(1));
  EXPECT_EQ(run.node(drag(0)).x(), dropX[1]) << "target 1 took an item again";
}

// Targets 0 and 1 are 60 wide with 10 between them; an item 60 wide straddles the gap.
struct OverlapCase {
  std::string name;
  double itemX;     // the item's origin, relative to target 0
  bool takeFirst;   // target 1 is taken by item 2 before the drop
  unsigned lands;   // the target that takes item 0
};

class DragDropOverlap : public DragDropMoves, public testing::WithParamInterface<OverlapCase> {};

TEST_P(DragDropOverlap, TheFreeTargetWithTheLargestOverlapTakesTheItemAndOnlyIt) {
  const OverlapCase& c = GetParam();
  if (c.takeFirst) run.dragOnto(drag(2), drop(1));
  run.moveItem(drag(0), {slotX(0) + c.itemX, kSlotY});
  EXPECT_EQ(position(0), slot(c.lands));
  EXPECT_EQ(frame(0), 2);
  // The other target stays free: item 1 can be put on it when nothing else sits there.
  const unsigned other = 1 - c.lands;
  run.dragOnto(drag(1), drop(other));
  EXPECT_EQ(position(1), c.takeFirst ? home(1) : slot(other));
}

INSTANTIATE_TEST_SUITE_P(DragDrop, DragDropOverlap,
                         testing::Values(OverlapCase{"MostlyOverTheFirst", 25, false, 0},
                                         OverlapCase{"MostlyOverTheSecond", 45, false, 1},
                                         OverlapCase{"MostlyOverATakenOne", 45, true, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ebook::test
