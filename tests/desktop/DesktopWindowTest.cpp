#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/DesktopWindow.hpp"
#include "desktop/FitTransform.hpp"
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

// The window on SDL's dummy video driver, fed events through SDL's own queue.
TEST(DesktopWindow, ThePointerLeavingTheWindowLeavesWhatItWasOver) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ::unsetenv("SDL_VIDEODRIVER");
  if (!video) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  Book book = test::bookFromYaml("Page", R"(
class: Page
layers:
  - items:
      - {name: button, rect: {x: 500, y: 300, w: 200, h: 100, fill: "#39f"}}
)");
  ScriptedSession s(book, test::registry());
  s.start();
  Hover hover;
  Node& page = s.get("root");
  page.on(Event::Enter, &hover, &Hover::enter);
  page.on(Event::Leave, &hover, &Hover::leave);
  {
    DesktopWindow window(s.stage(), "test");
    ASSERT_TRUE(window.ok());
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    const Point over = FitTransform::of(1280, 720, mode.w, mode.h).matrix().apply(Point{600, 350});
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = int(over.x);
    move.motion.y = int(over.y);
    push(move);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    push(leave);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    window.run();
  }
  EXPECT_EQ(hover.enters, 1);
  EXPECT_EQ(hover.leaves, 1);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace ebook
