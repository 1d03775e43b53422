#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "desktop/CairoRenderer.hpp"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace ebook {

class Stage;

// The book's one window and its loop: SDL events to the stage, the stage's clock run by real time,
// a redraw only when the stage changed, and sleep until the next thing is due. Needs SDL video.
class DesktopWindow {
 public:
  DesktopWindow(Stage& stage, const std::string& title);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  // Runs until the book asks to quit or the window is closed; `firstFrame`, when given, is called once
  // the first frame is on screen (start-up measurements).
  void run(void (*firstFrame)() = nullptr);

 private:
  void handle(const SDL_Event& e);
  void pointer(int x, int y, int phase);
  void pointerLeft();
  void key(std::int32_t sym);
  bool applyRequests();
  bool present();
  bool bindSurface();
  void updateCursor();
  void advanceClock();

  Stage& stage_;
  CairoRenderer renderer_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* bound_ = nullptr;     // the window surface the cairo surface draws into
  SDL_Surface* staging_ = nullptr;   // used when the window's pixel format is not cairo's
  cairo_surface_t* canvas_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool handShown_ = false;
  bool fullScreen_ = false;
  bool quit_ = false;
  bool drewSinceIdle_ = false;
  std::uint64_t lastTick_ = 0;
};

}  // namespace ebook
