#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/tools/monkey/Launch.hpp"
#include "app/tools/monkey/MonkeyRun.hpp"
#include "app/tools/monkey/RecordingBackend.hpp"
#include "platform/Clip.hpp"
#include "platform/Stage.hpp"
#include "shell/HoverFeedback.hpp"
#include "support/ShellFixture.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

// The checks of the random pupil, shown to catch what they are for: each test plants one fault in a
// running book and expects the check to name it; a clean run of the shell book breaks nothing.
class InvariantsTest : public ::testing::Test {
 protected:
  InvariantsTest() : book_(test::bookWithSampleKinds("RootScreen", test::shellBook())) {}

  std::unique_ptr<Launch> launch(Bounds bounds = {}) {
    return std::make_unique<Launch>(book_, test::registry(), backend_, bounds);
  }
  // Past the intro, into unit 1 (the fixture's unit button btn0 and its navigator).
  static void openUnitOne(Launch& l) {
    Stage& s = l.stage();
    s.advance(8000);
    ASSERT_FALSE(l.afterStep());
    click(s, *l.scan().firstOfClass("IntroClip")->child("play_btn"));
    ASSERT_FALSE(l.afterStep());
    Node& unit = *l.scan().firstOfClass("UnitMenu")->child("btn0");
    s.pointerMove(centre(unit));
    s.pointerDown(centre(unit));
    s.pointerUp(centre(unit));
    ASSERT_FALSE(l.afterStep());
  }
  static Point centre(const Node& n) { return n.bounds(nullptr).centre(); }
  static void click(Stage& s, const Node& n) {
    s.pointerMove(centre(n));
    s.pointerDown(centre(n));
    s.pointerUp(centre(n));
  }

  Book book_;
  RecordingBackend backend_;
};

TEST_F(InvariantsTest, ACleanRunBreaksNothing) {
  MonkeyRun run(book_, test::registry(), backend_, 5);
  std::ostringstream out;
  EXPECT_EQ(run.run(3000, out), 0) << out.str();
  EXPECT_NE(out.str().find("3000 steps, "), std::string::npos);
}

TEST_F(InvariantsTest, ASecondExitDialogIsCaught) {
  auto l = launch();
  l->stage().root()->addChild(l->stage().create("Exit_mov"));
  l->stage().root()->addChild(l->stage().create("Exit_mov"));
  EXPECT_EQ(l->afterStep().value_or(""), "2 exit dialogs on the root");
}

TEST_F(InvariantsTest, OneHandlerWiredByTwoOwnersIsCaught) {
  auto l = launch();
  HoverFeedback second(l->stage(), HoverStyle::Plain);
  second.wire(*l->stage().root()->child("exit_btn"));
  EXPECT_EQ(l->afterStep().value_or(""), "one handler is wired to enter of exit_btn (Btn) by two owners");
}

// A listener that runs after the navigator's own next handler and undoes the dimming it did.
struct Undimmer {
  void undim(const EventInfo& e) {
    if (Node* back = e.currentTarget->parent()->child("back_mc")) back->setColorAdjust({-0.3});
  }
};

TEST_F(InvariantsTest, APageButtonLeftDimmedAfterNextIsCaught) {
  auto l = launch();
  openUnitOne(*l);
  Clip* nav = l->scan().firstOfClass("Unit1_A");
  ASSERT_TRUE(nav);
  Undimmer undimmer;
  Node& next = *nav->child("next_mc");
  next.on(Event::Click, &undimmer, &Undimmer::undim);
  click(l->stage(), next);
  EXPECT_EQ(l->afterStep().value_or(""),
            "back_mc is not normal on Unit1_A on page 2 of " + std::to_string(nav->totalFrames()));
}

TEST_F(InvariantsTest, NodesKeptAliveOutsideTheTreeAreCaught) {
  Bounds tight;
  tight.offTreeNodes = 20;
  auto l = launch(tight);
  std::vector<std::shared_ptr<Clip>> kept;
  for (int i = 0; i < 10; ++i) kept.push_back(l->stage().create("Exit_mov"));
  const auto broken = l->afterStep().value_or("");
  EXPECT_NE(broken.find("nodes alive outside the tree"), std::string::npos) << broken;
}

TEST_F(InvariantsTest, AnUnknownSoundPathIsCaught) {
  auto l = launch();
  l->stage().sound().play("AllUn/un9/sounds/menu_a01.mp3");
  EXPECT_EQ(l->afterStep().value_or(""), "the book asked for an unknown sound path AllUn/un9/sounds/menu_a01.mp3");
}

TEST_F(InvariantsTest, AButtonStuckAtItsHoverScaleIsCaught) {
  auto l = launch();
  Node& exit = *l->stage().root()->child("exit_btn");
  ASSERT_FALSE(l->afterStep());  // the check now follows the button's enter and leave
  l->stage().pointerMove(centre(exit));
  l->stage().advance(2000);
  ASSERT_FALSE(l->afterStep());
  l->stage().pointerMove({600, 600});
  l->stage().advance(1000);
  ASSERT_FALSE(l->afterStep());
  exit.setScaleX(1.1);
  exit.setScaleY(1.1);
  EXPECT_EQ(l->afterStep().value_or(""), "exit_btn (Btn) rests at scale 1.100000 with the pointer off it");
}

// The exercise checks follow the kind's contract: a drag-and-drop exercise's wrong overlay shows its
// frame 2 at every wrong check.
TEST(ExerciseInvariants, AWrongOverlayOnAnotherFrameThanItsContractSaysIsCaught) {
  RecordingBackend backend;
  Launch l(test::sampleBook(), test::registry(), backend, Bounds{});
  auto exercise = l.stage().create("Symbol54copy_314");
  ASSERT_TRUE(exercise);
  exercise->setPosition({532, 260});  // its overlays stand at its (-532, -260), on the stage
  l.stage().top().addChild(exercise);
  ASSERT_FALSE(l.afterStep());
  Node& check = *exercise->child("checkBtn");
  {
    Stage::Operation op(l.stage());
    EventInfo info;
    info.target = &check;
    check.dispatch(Event::Click, info);
  }
  Clip* overlay = nullptr;
  for (auto& c : exercise->children())
    if (c->className() == "Wrong2a") overlay = c->asClip();
  ASSERT_TRUE(overlay);
  overlay->showFrame(3);
  EXPECT_EQ(l.afterStep().value_or(""), "wrong overlay of Symbol54copy_314 shows frame 3 at wrong check 1, not frame 2");
}

}  // namespace
}  // namespace ebook
