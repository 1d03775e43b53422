#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/CairoRenderer.hpp"
#include "desktop/Handles.hpp"
#include "desktop/XWindowBands.hpp"
#include "platform/Geometry.hpp"

struct SDL_Surface;
union SDL_Event;

namespace ebook {

class Stage;

// The book's one window and its loop: SDL events to the stage, the stage's clock run by real time,
// a redraw only when the stage changed, and sleep until the next thing is due. Needs SDL video.
// It opens on the display that holds the pointer, covering it; full screen is left with Esc into a
// resizable window on the same display and toggled with F11 or Alt+Enter, with or without a window
// manager. Pointer moves are folded to the latest one per pass, so no flood of them builds a backlog;
// the first finger on a touch screen is the pointer.
class DesktopWindow {
 public:
  // The window, or nullptr (with SDL's reason in SDL_GetError) when none can be opened.
  static std::unique_ptr<DesktopWindow> open(Stage& stage, const std::string& title);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows another stage from the next frame on, drawn afresh (a tool that reads its book again); the
  // texts' layouts and masks are kept, pictures are read again.
  void show(Stage& stage);
  // What lays the shown texts out, to measure another stage's texts with before it is shown.
  const std::shared_ptr<TextPainter>& textPainter() const { return renderer_->textPainter(); }
  // A bordered window of a sensible size instead of one covering the display (until the stage asks
  // for full screen).
  void showWindowed() { leaveFullScreen(); }
  void setTitle(const std::string& title);
  // Called with each event the window does not handle itself (a tool's own events).
  void setEventHook(std::function<void(const SDL_Event&)> hook) { hook_ = std::move(hook); }

  // Runs until the book asks to quit or the window is closed; `firstFrame`, when given, is called once
  // the first frame is on screen (start-up measurements).
  void run(void (*firstFrame)() = nullptr);

 private:
  enum class Phase { Move, Down, Up };
  DesktopWindow(Stage& stage, WindowHandle window);
  void handle(const SDL_Event& e);
  void pointer(Point window, Phase phase);
  void flushMove();
  void pointerLeft();
  void finger(const SDL_Event& e);
  void key(const SDL_Event& e);
  bool applyRequests();
  void enterFullScreen();
  void leaveFullScreen();
  bool present();
  bool presentBands();
  bool bindSurface();
  void updateCursor();
  void advanceClock();
  bool prepareAhead();
  static bool inputWaiting();

  Stage* stage_;
  std::unique_ptr<CairoRenderer> renderer_;
  std::function<void(const SDL_Event&)> hook_;
  WindowHandle window_;
  std::unique_ptr<XWindowBands> bands_;  // on X11: the window's pixels are the X server's alone
  SDL_Surface* bound_ = nullptr;     // else the window surface the cairo surface draws into
  SurfaceHandle staging_;           // used when the window's pixel format is not cairo's
  CairoSurfaceHandle canvas_;
  CursorHandle hand_;
  CursorHandle arrow_;
  bool handShown_ = false;
  bool fullScreen_ = false;
  bool quit_ = false;
  // Where the settling after a drawn frame has got to: drawn, what no screen uses let go of, then
  // what the pupil may go to next drawn ahead.
  enum class Settling { Idle, Drawn, Tidied };
  Settling settling_ = Settling::Idle;
  bool dropSpaceText_ = false;          // the space a page key's space would also type
  std::optional<Point> pendingMove_;    // the latest pointer move not yet given to the stage
  std::optional<std::int64_t> finger_;  // the finger that is the pointer while it is down
  std::uint64_t lastTick_ = 0;
};

}  // namespace ebook
