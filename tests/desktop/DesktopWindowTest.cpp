#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "desktop/DesktopWindow.hpp"
#include "platform/FitTransform.hpp"
#include "desktop/WindowPlacement.hpp"
#include "exercises/ExerciseBook.hpp"
#include "platform/Clip.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

struct Hover {
  int enters = 0, leaves = 0;
  void enter(const EventInfo&) { ++enters; }
  void leave(const EventInfo&) { ++leaves; }
};

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

// SDL's dummy video driver for one test; the window's events go through SDL's own queue.
class DummyVideo {
 public:
  DummyVideo() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ::unsetenv("SDL_VIDEODRIVER");
  }
  ~DummyVideo() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  DummyVideo(const DummyVideo&) = delete;
  DummyVideo& operator=(const DummyVideo&) = delete;
  bool ok() const { return ok_; }
  // The window pixel of a stage point, the window covering the dummy display.
  static Point toWindow(Point stagePoint) {
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    return FitTransform::of(1280, 720, mode.w, mode.h).matrix().apply(stagePoint);
  }

 private:
  bool ok_ = false;
};

SDL_Event quitEvent() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

SDL_Event motionAt(Point window, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = int(window.x);
  e.motion.y = int(window.y);
  return e;
}

// A page with one button in its middle, for the pointer to go over and off.
Book pageWithAButton() {
  return test::bookFromYaml("Page", R"(
class: Page
layers:
  - items:
      - {name: button, rect: {x: 500, y: 300, w: 200, h: 100, fill: "#39f"}}
)");
}

// The pointer leaving the window leaves what it was over.
TEST(DesktopWindow, ThePointerLeavingTheWindowLeavesWhatItWasOver) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  Book book = pageWithAButton();
  ScriptedSession s(book, test::registry());
  s.start();
  Hover hover;
  Node& page = s.get("root");
  page.on(Event::Enter, &hover, &Hover::enter);
  page.on(Event::Leave, &hover, &Hover::leave);
  {
    const auto window = DesktopWindow::open(s.stage(), "test");
    ASSERT_TRUE(window);
    push(motionAt(DummyVideo::toWindow({600, 350})));
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    push(leave);
    push(quitEvent());
    window->run();
  }
  EXPECT_EQ(hover.enters, 1);
  EXPECT_EQ(hover.leaves, 1);
}


SDL_Event buttonAt(Point window, Uint32 type, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = int(window.x);
  e.button.y = int(window.y);
  return e;
}

SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

struct PlacementCase {
  std::vector<ScreenRect> displays;
  int px, py;
  int display;
};

TEST(WindowPlacement, TheBookOpensOnTheDisplayHoldingThePointer) {
  const std::vector<ScreenRect> laptopAndProjector{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
  const std::vector<ScreenRect> projectorLeft{{0, 0, 1366, 768}, {-1024, 0, 1024, 768}};
  for (const PlacementCase& c : std::vector<PlacementCase>{{laptopAndProjector, 100, 100, 0},
                                                           {laptopAndProjector, 2000, 900, 1},
                                                           {laptopAndProjector, 1366, 0, 1},
                                                           {laptopAndProjector, 1365, 767, 0},
                                                           {projectorLeft, -1, 10, 1},
                                                           {laptopAndProjector, 5000, 5000, 0},
                                                           {{}, 10, 10, 0}})
    EXPECT_EQ(WindowPlacement::displayHolding(c.displays, c.px, c.py), c.display) << c.px << "," << c.py;
}

TEST(WindowPlacement, AWindowLeftFullScreenKeepsTheStageShapeOnItsOwnDisplay) {
  // The second display of two: the window is centred on it, not on the first.
  EXPECT_EQ(WindowPlacement::windowed({1366, 0, 1920, 1080}, 1280, 720), (ScreenRect{1366 + 192, 108, 1536, 864}));
  // A 4:3 projector: the width decides.
  EXPECT_EQ(WindowPlacement::windowed({0, 0, 1024, 768}, 1280, 720), (ScreenRect{102, 153, 819, 461}));
  // A tiny screen still gets a window the pupil can use.
  const ScreenRect tiny = WindowPlacement::windowed({0, 0, 200, 100}, 1280, 720);
  EXPECT_EQ(tiny.w, WindowPlacement::kMinWidth);
  EXPECT_EQ(tiny.h, WindowPlacement::kMinHeight);
}

// F11 and Alt+Enter toggle full screen, Esc leaves it; a held key toggles once.
TEST(DesktopWindow, FullScreenKeysToggleTheRequest) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  Book book = test::bookFromYaml("Page", "class: Page\n");
  ScriptedSession s(book, test::registry());
  s.start();
  struct Case {
    std::vector<SDL_Event> keys;
    bool fullScreen;
  };
  for (const Case& c : std::vector<Case>{{{keyDown(SDLK_F11)}, false},
                                         {{keyDown(SDLK_F11), keyDown(SDLK_F11)}, true},
                                         {{keyDown(SDLK_RETURN, KMOD_LALT)}, false},
                                         {{keyDown(SDLK_F11), keyDown(SDLK_F11, KMOD_NONE, 1)}, false},
                                         {{keyDown(SDLK_ESCAPE), keyDown(SDLK_RETURN, KMOD_RALT)}, true},
                                         {{keyDown(SDLK_ESCAPE), keyDown(SDLK_ESCAPE)}, false}}) {
    s.stage().desktop().fullScreen = true;
    const auto window = DesktopWindow::open(s.stage(), "test");
    ASSERT_TRUE(window);
    for (SDL_Event e : c.keys) push(e);
    push(quitEvent());
    window->run();
    EXPECT_EQ(s.stage().desktop().fullScreen, c.fullScreen) << c.keys.size() << " keys";
  }
}

struct Counts {
  int enters = 0, presses = 0;
  void enter(const EventInfo&) { ++enters; }
  void press(const EventInfo&) { ++presses; }
};

// A finger is the pointer: it drags an item of a drag-and-drop exercise onto a target, hovering what it
// touches down on, while SDL's mouse copies of the touch and a second finger change nothing.
TEST(DesktopWindow, AFingerDragsAnItemOntoItsTarget) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  const test::DragDropCase& c = test::kDragDrops.front();
  test::ExerciseRun run(c.cls, test::yamlOf(c));
  Counts counts;
  run.node("drag0").on(Event::Enter, &counts, &Counts::enter);
  run.node("drag0").on(Event::Press, &counts, &Counts::press);
  const Point from = DummyVideo::toWindow(run.session().centreOf(run.node("drag0")));
  const Point to = DummyVideo::toWindow(run.session().centreOf(run.node("drop1")));
  {
    const auto window = DesktopWindow::open(run.stage(), "test");
    ASSERT_TRUE(window);
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
    ASSERT_GT(w, 0);
    auto finger = [&](Uint32 type, Point p, SDL_FingerID id) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = id;
      e.tfinger.x = float(p.x / w);
      e.tfinger.y = float(p.y / h);
      push(e);
    };
    finger(SDL_FINGERDOWN, from, 7);
    push(motionAt({5, 5}, SDL_TOUCH_MOUSEID));
    finger(SDL_FINGERDOWN, {5, 5}, 8);
    for (int i = 1; i <= 10; ++i)
      finger(SDL_FINGERMOTION, {from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10}, 7);
    finger(SDL_FINGERMOTION, {5, 5}, 8);
    finger(SDL_FINGERUP, {5, 5}, 8);
    push(buttonAt({5, 5}, SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID));
    finger(SDL_FINGERUP, to, 7);
    push(quitEvent());
    window->run();
  }
  EXPECT_EQ(counts.enters, 1);
  EXPECT_EQ(counts.presses, 1);
  EXPECT_EQ(run.node("drag0").x(), run.node("drop1").x());
  EXPECT_EQ(run.node("drag0").y(), run.node("drop1").y());
  EXPECT_EQ(run.clip("drag0").currentFrame(), 2);
}

// 400,000 pointer moves flood SDL's queue as fast as it takes them, over and off a button; the moves
// are folded, so the stage sees few of them and the click that follows is answered within a second.
TEST(DesktopWindow, AFloodOfPointerMovesLeavesTheNextClickAnsweredAtOnce) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  Book book = pageWithAButton();
  ScriptedSession s(book, test::registry());
  s.start();
  struct Answer {
    Stage* stage = nullptr;
    int enters = 0, clicks = 0;
    std::chrono::steady_clock::time_point at;
    void enter(const EventInfo&) { ++enters; }
    void clicked(const EventInfo&) {
      ++clicks;
      at = std::chrono::steady_clock::now();
      stage->desktop().quit = true;
    }
  } answer;
  answer.stage = &s.stage();
  Node& page = s.get("root");
  page.on(Event::Enter, &answer, &Answer::enter);
  page.on(Event::Click, &answer, &Answer::clicked);
  const Point over = DummyVideo::toWindow({600, 350}), off = DummyVideo::toWindow({100, 100});
  static constexpr int kMoves = 400'000, kBatch = 1000;
  // An SDL thread: SDL frees what it keeps for the thread (the queue-full error) when it ends.
  struct Flood {
    Point over, off;
    std::chrono::steady_clock::time_point clickSent;
    static void add(SDL_Event* events, int count) {
      for (int added = 0; added < count;) {
        const int n = SDL_PeepEvents(events + added, count - added, SDL_ADDEVENT, 0, 0);
        if (n > 0) added += n;
        if (added < count) SDL_Delay(0);  // the queue is full: the window takes its share
      }
    }
    static int run(void* data) {
      auto& f = *static_cast<Flood*>(data);
      std::vector<SDL_Event> batch;
      for (int i = 0; i < kBatch; ++i) batch.push_back(motionAt(i % 2 ? f.over : f.off));
      for (int sent = 0; sent < kMoves; sent += kBatch) add(batch.data(), kBatch);
      SDL_Event click[] = {buttonAt(f.over, SDL_MOUSEBUTTONDOWN), buttonAt(f.over, SDL_MOUSEBUTTONUP), quitEvent()};
      f.clickSent = std::chrono::steady_clock::now();
      add(click, 3);
      return 0;
    }
  } flood{over, off, {}};
  SDL_Thread* thread = SDL_CreateThread(&Flood::run, "flood", &flood);
  ASSERT_NE(thread, nullptr);
  {
    const auto window = DesktopWindow::open(s.stage(), "test");
    ASSERT_TRUE(window);
    window->run();
  }
  SDL_WaitThread(thread, nullptr);
  ASSERT_EQ(answer.clicks, 1);
  EXPECT_LT(std::chrono::duration<double>(answer.at - flood.clickSent).count(), 1.0);
  // Unfolded, every second move would enter the button: 200,000 enters.
  EXPECT_LE(answer.enters, 2000);
  EXPECT_GE(answer.enters, 1);
}

}  // namespace
}  // namespace ebook
