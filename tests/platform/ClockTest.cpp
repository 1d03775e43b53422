/*
 * Drives tweens, easing functions and timers on a one-square book, with time moved by hand through
 * the scripted session. Tween lengths are given in seconds while advance() counts milliseconds, so
 * each test steps to just before a due moment and then onto it. The easing test calls the curves
 * directly, without the fixture.
 */
#include <gtest/gtest.h>

#include "platform/Clip.hpp"
#include "platform/Easing.hpp"
#include "support/YamlBook.hpp"

namespace ebook {
namespace {

struct ClockTest : ::testing::Test {
  Book book = test::bookFromYaml("Dot", "class: Dot\nlayers:\n  - items:\n      - {rect: {x: 0, y: 0, w: 10, h: 10}}\n");
  ClipRegistry none;
  ScriptedSession s{book, none};
  Clip& dot = s.start();
  int ticks = 0;
  void tick(const EventInfo&) { ++ticks; }
};

TEST_F(ClockTest, ATweenThatTakesOverEndsExactlyAtTheLastTarget) {
  s.stage().tweens().start(dot, TweenProperty::ScaleX, 1.1, 1, easingByName("easeoutelastic"));
  s.advance(300);
  // Takes over at 300 ms and ends 0.5 s later, at 800 ms. The last advance runs past 1000 ms,
  // where the first tween would have set 1.1.
  s.stage().tweens().start(dot, TweenProperty::ScaleX, 1, 0.5, easingByName("easeoutelastic"));
  s.advance(499);
  EXPECT_NE(dot.scaleX(), 1);
  s.advance(1);
  EXPECT_EQ(dot.scaleX(), 1);
  s.advance(2000);
  EXPECT_EQ(dot.scaleX(), 1) << "the first tween no longer runs";
}

TEST_F(ClockTest, AlphaTweenWithEaseInReachesItsTarget) {
  dot.setAlpha(0);
  s.stage().tweens().start(dot, TweenProperty::Alpha, 1, 2, easingByName("easeIN"));
  s.advance(1000);
  EXPECT_LT(dot.alpha(), 0.5) << "an accelerating ease is behind linear at half time";
  s.advance(1000);
  EXPECT_EQ(dot.alpha(), 1);
}

TEST(Easing, ExactAtTheEndsAndTheElasticOvershoots) {
  for (auto name : {"easeoutelastic", "easeIN"}) {
    EasingFn f = easingByName(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f(0), 0) << name;
    EXPECT_EQ(f(1), 1) << name;
  }
  double peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, easeOutElastic(i / 100.0));
  EXPECT_GT(peak, 1.05);
  EXPECT_EQ(easingByName("bouncy"), nullptr);
}

TEST_F(ClockTest, ATimerTicksAtItsPeriodCarryingTheOvershoot) {
  Timers& timers = s.stage().timers();
  TimerId id = timers.create(dot, 1000);
  timers.start(id, s.stage().now(), Handler::of(static_cast<ClockTest*>(this), &ClockTest::tick));
  s.advance(7999);
  EXPECT_EQ(ticks, 7);
  s.advance(1);
  EXPECT_EQ(ticks, 8);
  // Ten steps of 333 ms bring the clock from 8000 to 11330, past three more periods. Dropping the
  // overshoot at a tick would delay the later ones.
  for (int i = 0; i < 10; ++i) s.advance(333);
  EXPECT_EQ(ticks, 11);
  timers.stop(id);
  s.advance(5000);
  EXPECT_EQ(ticks, 11);
}

TEST_F(ClockTest, NothingIsDueWhenTheBookIsIdle) {
  // A negative answer means that nothing is waiting.
  EXPECT_LT(s.stage().nextDueIn(), 0);
  s.stage().tweens().start(dot, TweenProperty::Alpha, 0, 1, easeLinear);
  EXPECT_GE(s.stage().nextDueIn(), 0);
}

}  // namespace
}  // namespace ebook
