#include "desktop/DesktopWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "desktop/FreeMemory.hpp"
#include "platform/Stage.hpp"

namespace ebook {

namespace {
// A longer stall (a suspended laptop) is not caught up frame by frame.
constexpr double kMaxStepMs = 250;
constexpr double kWindowedShare = 0.8;  // of the desktop, when full screen is left
enum Phase { kMove, kDown, kUp };
constexpr Point kAway{-1e6, -1e6};  // a stage point over nothing
}  // namespace

DesktopWindow::DesktopWindow(Stage& stage, const std::string& title) : stage_(stage), renderer_(stage) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
    mode.w = int(stage.info().width);
    mode.h = int(stage.info().height);
  }
  // Borderless at the desktop's size first: without a window manager, full screen keeps the size the
  // window had.
  window_ = SDL_CreateWindow(title.c_str(), 0, 0, mode.w, mode.h, SDL_WINDOW_BORDERLESS);
  if (!window_) return;
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_StartTextInput();
}

DesktopWindow::~DesktopWindow() {
  if (canvas_) cairo_surface_destroy(canvas_);
  if (staging_) SDL_FreeSurface(staging_);
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (window_) SDL_DestroyWindow(window_);
}

void DesktopWindow::run(void (*firstFrame)()) {
  lastTick_ = SDL_GetPerformanceCounter();
  while (!quit_) {
    // Drawing comes before the window requests: the first frame is up before full screen is set,
    // which without a window manager waits for an answer that never comes.
    if (present()) {
      drewSinceIdle_ = true;
      if (firstFrame) std::exchange(firstFrame, nullptr)();
    }
    if (applyRequests()) continue;  // the window changed: draw it before sleeping
    if (quit_) break;
    updateCursor();
    SDL_Event e;
    double due = stage_.nextDueIn();
    if (const double sharpen = renderer_.sharpenDueIn(); sharpen >= 0) due = due < 0 ? sharpen : std::min(due, sharpen);
    if (due < 0 && std::exchange(drewSinceIdle_, false)) returnFreeMemory();  // the screen has settled
    const int got = due < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, int(std::ceil(due)));
    advanceClock();
    if (got) {
      handle(e);
      while (SDL_PollEvent(&e)) handle(e);
    }
  }
}

void DesktopWindow::advanceClock() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double ms = double(now - lastTick_) * 1000.0 / double(SDL_GetPerformanceFrequency());
  lastTick_ = now;
  stage_.advance(std::min(ms, kMaxStepMs));
}

void DesktopWindow::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerLeft();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED && bound_ == SDL_GetWindowSurface(window_))
        SDL_UpdateWindowSurface(window_);
      break;
    case SDL_MOUSEMOTION: pointer(e.motion.x, e.motion.y, kMove); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) pointer(e.button.x, e.button.y, kDown);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) pointer(e.button.x, e.button.y, kUp);
      break;
    case SDL_TEXTINPUT: stage_.textInput(e.text.text); break;
    case SDL_KEYDOWN: key(e.key.keysym.sym); break;
    default: break;
  }
}

void DesktopWindow::pointer(int x, int y, int phase) {
  const Point p = renderer_.fit().toStage({double(x), double(y)});
  stage_.sound().expectSound();
  if (!(p == stage_.pointerPos())) stage_.pointerMove(p);
  if (phase == kDown) stage_.pointerDown(p);
  if (phase == kUp) stage_.pointerUp(p);
}

// The pointer left the window (only possible when not full screen): what it was over is left too,
// unless a button is held, when SDL goes on reporting moves outside and a drag must not jump.
void DesktopWindow::pointerLeft() {
  if (stage_.dragged() || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return;
  stage_.pointerMove(kAway);
}

void DesktopWindow::key(std::int32_t sym) {
  switch (sym) {
    case SDLK_ESCAPE: stage_.desktop().fullScreen = false; break;
    case SDLK_BACKSPACE: stage_.keyDown(Key::Backspace); break;
    case SDLK_DELETE: stage_.keyDown(Key::Delete); break;
    case SDLK_LEFT: stage_.keyDown(Key::Left); break;
    case SDLK_RIGHT: stage_.keyDown(Key::Right); break;
    case SDLK_HOME: stage_.keyDown(Key::Home); break;
    case SDLK_END: stage_.keyDown(Key::End); break;
    case SDLK_TAB: stage_.keyDown(Key::Tab); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: stage_.keyDown(Key::Enter); break;
    default: break;
  }
}

// True when the window changed.
bool DesktopWindow::applyRequests() {
  const DesktopRequests& wanted = stage_.desktop();
  if (wanted.quit) quit_ = true;
  if (quit_ || wanted.fullScreen == fullScreen_) return false;
  fullScreen_ = wanted.fullScreen;
  if (fullScreen_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return true;
  }
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    const FitTransform f = FitTransform::of(stage_.info().width, stage_.info().height, int(mode.w * kWindowedShare),
                                            int(mode.h * kWindowedShare));
    SDL_SetWindowSize(window_, int(stage_.info().width * f.scale), int(stage_.info().height * f.scale));
  }
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  return true;
}

// Draws into the window surface itself when its pixels are cairo's, else through a staging copy.
bool DesktopWindow::bindSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  if (s == bound_ && canvas_ && cairo_image_surface_get_width(canvas_) == s->w &&
      cairo_image_surface_get_height(canvas_) == s->h)
    return true;
  if (canvas_) cairo_surface_destroy(canvas_);
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  bound_ = s;
  const Uint32 format = s->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    canvas_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24, s->w,
                                                  s->h, s->pitch);
  } else {
    canvas_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s->w, s->h);
    staging_ = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(canvas_), s->w, s->h, 32,
                                                  cairo_image_surface_get_stride(canvas_), SDL_PIXELFORMAT_RGB888);
  }
  renderer_.invalidate();
  return true;
}

// True when something was drawn.
bool DesktopWindow::present() {
  if (!bindSurface()) return false;
  const std::vector<cairo_rectangle_int_t> drawn = renderer_.render(canvas_);
  if (drawn.empty()) return false;
  std::vector<SDL_Rect> rects;
  rects.reserve(drawn.size());
  for (const auto& r : drawn) {
    SDL_Rect rect{r.x, r.y, r.width, r.height};
    if (staging_) SDL_BlitSurface(staging_, &rect, bound_, &rect);
    rects.push_back(rect);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  return true;
}

void DesktopWindow::updateCursor() {
  const bool hand = stage_.handCursorWanted();
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_SetCursor(hand ? hand_ : arrow_);
}

}  // namespace ebook
