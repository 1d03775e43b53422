#include "desktop/DesktopWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "desktop/FreeMemory.hpp"
#include "desktop/LoopTrace.hpp"
#include "desktop/WindowPlacement.hpp"
#include "platform/KeyRouting.hpp"
#include "platform/Stage.hpp"

namespace ebook {

namespace {
// A longer stall (a suspended laptop) is not caught up frame by frame.
constexpr double kMaxStepMs = 250;
// Events taken in one pass before the screen and the clock are served again.
constexpr int kEventsPerPass = 4096;
constexpr Point kAway{-1e6, -1e6};  // a stage point over nothing

ScreenRect boundsOf(int display) {
  SDL_Rect r{};
  if (SDL_GetDisplayBounds(display, &r) != 0) return {};
  return {r.x, r.y, r.w, r.h};
}

ScreenRect usableBoundsOf(int display) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return boundsOf(display);
  return {r.x, r.y, r.w, r.h};
}

int pointerDisplay() {
  std::vector<ScreenRect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) displays.push_back(boundsOf(i));
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return WindowPlacement::displayHolding(displays, x, y);
}

bool altHeld(const SDL_Event& e) { return (e.key.keysym.mod & KMOD_ALT) != 0; }
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(Stage& stage, const std::string& title) {
  ScreenRect area = boundsOf(pointerDisplay());
  if (area.w <= 0 || area.h <= 0) area = {0, 0, int(stage.info().width), int(stage.info().height)};
  // Borderless over the whole display first: without a window manager, full screen keeps the size
  // and place the window had. Resizable from the start, so that no size is ever pinned.
  WindowHandle window(SDL_CreateWindow(title.c_str(), area.x, area.y, area.w, area.h,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE));
  if (!window) return nullptr;
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(stage, std::move(window)));
}

DesktopWindow::DesktopWindow(Stage& stage, WindowHandle window)
    : stage_(&stage),
      renderer_(std::make_unique<CairoRenderer>(stage)),
      window_(std::move(window)),
      bands_(XWindowBands::open(window_.get())) {
  // X's own expose events say which of the window's pixels the server lost.
  if (bands_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetWindowMinimumSize(window_.get(), WindowPlacement::kMinWidth, WindowPlacement::kMinHeight);
  hand_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
  arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
  SDL_StartTextInput();
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::show(Stage& stage) {
  stage_ = &stage;
  renderer_ = std::make_unique<CairoRenderer>(stage, renderer_->textPainter());
  handShown_ = !stage.handCursorWanted();  // the cursor is set again for the new stage
}

void DesktopWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

void DesktopWindow::run(void (*firstFrame)()) {
  lastTick_ = SDL_GetPerformanceCounter();
  while (!quit_) {
    // Drawing comes before the window requests: the first frame is up before full screen is set,
    // which without a window manager waits for an answer that never comes.
    if (present()) {
      traceStep("presented");
      settling_ = Settling::Drawn;
      if (firstFrame) std::exchange(firstFrame, nullptr)();
    }
    if (applyRequests()) continue;  // the window changed: draw it before sleeping
    if (quit_) break;
    updateCursor();
    SDL_Event e;
    double due = stage_->nextDueIn();
    if (const double sharpen = renderer_->sharpenDueIn(); sharpen >= 0) due = due < 0 ? sharpen : std::min(due, sharpen);
    // The screen has settled: what no screen uses is let go of, then what the pupil may go to next is
    // drawn ahead while no input waits, then let go of again, and nothing more runs until the next
    // event. The first letting go keeps a pupil who clicks on before the drawing ahead ends from
    // piling up the pages passed.
    if (due < 0 && settling_ == Settling::Drawn) {
      returnUnusedMemory(stage_->book().library, *renderer_->textPainter());
      settling_ = Settling::Tidied;
    }
    if (due < 0 && settling_ == Settling::Tidied && prepareAhead()) {
      settling_ = Settling::Idle;
      returnUnusedMemory(stage_->book().library, *renderer_->textPainter());
      traceStep("settled");
    }
    const int got = due < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, int(std::ceil(due)));
    advanceClock();
    if (got) {
      traceStep("woke");
      handle(e);
      for (int n = 1; n < kEventsPerPass && SDL_PollEvent(&e); ++n) handle(e);
      flushMove();
      traceStep("handled");
    }
  }
}

// True once all is prepared, false when input came first.
bool DesktopWindow::prepareAhead() {
  traceStep("ahead");
  while (!inputWaiting())
    if (!renderer_->prepareAhead()) return true;
  return false;
}

bool DesktopWindow::inputWaiting() {
  SDL_PumpEvents();
  // X's events passed on for their exposes are not input.
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_SYSWMEVENT - 1) == SDL_TRUE || SDL_HasEvents(SDL_SYSWMEVENT + 1, SDL_LASTEVENT) == SDL_TRUE;
}

void DesktopWindow::advanceClock() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double ms = double(now - lastTick_) * 1000.0 / double(SDL_GetPerformanceFrequency());
  lastTick_ = now;
  stage_->advance(std::min(ms, kMaxStepMs));
}

void DesktopWindow::handle(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION) {
    // What a finger does comes as finger events; SDL's copies of them as mouse events are dropped.
    if (e.motion.which != SDL_TOUCH_MOUSEID) pendingMove_ = Point{double(e.motion.x), double(e.motion.y)};
    return;
  }
  flushMove();  // everything else comes after the moves before it
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerLeft();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED && !bands_ && bound_ == SDL_GetWindowSurface(window_.get()))
        SDL_UpdateWindowSurface(window_.get());
      break;
    case SDL_SYSWMEVENT:
      // The X server keeps no pixels of a covered part of the window: they are drawn again.
      if (const auto lost = bands_ ? bands_->exposed(*e.syswm.msg) : std::nullopt) renderer_->invalidate(*lost);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        pointer({double(e.button.x), double(e.button.y)}, e.type == SDL_MOUSEBUTTONDOWN ? Phase::Down : Phase::Up);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: finger(e); break;
    case SDL_TEXTINPUT:
      if (std::exchange(dropSpaceText_, false) && std::string(e.text.text) == " ") break;
      stage_->textInput(e.text.text);
      break;
    case SDL_KEYDOWN: key(e); break;
    default:
      if (hook_) hook_(e);
      break;
  }
}

void DesktopWindow::pointer(Point window, Phase phase) {
  const Point p = renderer_->fit().toStage(window);
  stage_->sound().expectSound();
  if (!(p == stage_->pointerPos())) stage_->pointerMove(p);
  if (phase == Phase::Down) stage_->pointerDown(p);
  if (phase == Phase::Up) stage_->pointerUp(p);
}

void DesktopWindow::flushMove() {
  if (const auto p = std::exchange(pendingMove_, std::nullopt)) pointer(*p, Phase::Move);
}

// The pointer left the window (only possible when not full screen): what it was over is left too,
// unless a button is held, when SDL goes on reporting moves outside and a drag must not jump.
void DesktopWindow::pointerLeft() {
  if (stage_->dragged() || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return;
  stage_->pointerMove(kAway);
}

// The first finger down is the pointer until it is lifted: it moves there (so what it touches is
// hovered), presses, drags and releases; other fingers meanwhile are ignored.
void DesktopWindow::finger(const SDL_Event& e) {
  const std::int64_t id = std::int64_t(e.tfinger.fingerId);
  if (e.type == SDL_FINGERDOWN && !finger_) finger_ = id;
  if (finger_ != id) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  const Point at{double(e.tfinger.x) * w, double(e.tfinger.y) * h};
  if (e.type == SDL_FINGERUP) finger_.reset();
  pointer(at, e.type == SDL_FINGERDOWN ? Phase::Down : e.type == SDL_FINGERUP ? Phase::Up : Phase::Move);
}

void DesktopWindow::key(const SDL_Event& e) {
  const SDL_Keycode sym = e.key.keysym.sym;
  std::optional<Key> k;
  switch (sym) {
    case SDLK_ESCAPE: k = Key::Escape; break;
    case SDLK_F11: k = Key::FullScreen; break;
    case SDLK_BACKSPACE: k = Key::Backspace; break;
    case SDLK_DELETE: k = Key::Delete; break;
    case SDLK_LEFT: k = Key::Left; break;
    case SDLK_RIGHT: k = Key::Right; break;
    case SDLK_HOME: k = Key::Home; break;
    case SDLK_END: k = Key::End; break;
    case SDLK_TAB: k = Key::Tab; break;
    case SDLK_PAGEDOWN: k = Key::PageDown; break;
    case SDLK_PAGEUP: k = Key::PageUp; break;
    case SDLK_SPACE: k = Key::Space; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: k = altHeld(e) ? Key::FullScreen : Key::Enter; break;
    default: break;
  }
  if (!k) return;
  // A held key repeats for editing only: pages and the window change once per press.
  if (e.key.repeat && (!stage_->focus() || k == Key::FullScreen || k == Key::Escape)) return;
  if (pressKey(*stage_, *k) == KeyUse::Page && k == Key::Space) dropSpaceText_ = true;
}

// True when the window changed.
bool DesktopWindow::applyRequests() {
  const DesktopRequests& wanted = stage_->desktop();
  if (wanted.quit) quit_ = true;
  if (quit_ || wanted.fullScreen == fullScreen_) return false;
  fullScreen_ = wanted.fullScreen;
  fullScreen_ ? enterFullScreen() : leaveFullScreen();
  return true;
}

// Covers the window's display itself before asking for full screen, which a window manager grants
// and the bare X server ignores.
void DesktopWindow::enterFullScreen() {
  const ScreenRect area = boundsOf(std::max(0, SDL_GetWindowDisplayIndex(window_.get())));
  SDL_SetWindowBordered(window_.get(), SDL_FALSE);
  if (area.w > 0 && area.h > 0) {
    SDL_SetWindowPosition(window_.get(), area.x, area.y);
    SDL_SetWindowSize(window_.get(), area.w, area.h);
  }
  SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DesktopWindow::leaveFullScreen() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_SetWindowFullscreen(window_.get(), 0);
  SDL_SetWindowBordered(window_.get(), SDL_TRUE);
  SDL_SetWindowResizable(window_.get(), SDL_TRUE);
  const ScreenRect usable = usableBoundsOf(display);
  if (usable.w <= 0 || usable.h <= 0) return;
  const ScreenRect r = WindowPlacement::windowed(usable, stage_->info().width, stage_->info().height);
  SDL_SetWindowSize(window_.get(), r.w, r.h);
  SDL_SetWindowPosition(window_.get(), r.x, r.y);
}

// Draws into the window surface itself when its pixels are cairo's, else through a staging copy.
bool DesktopWindow::bindSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_.get());
  if (!s) return false;
  if (s == bound_ && canvas_ && cairo_image_surface_get_width(canvas_.get()) == s->w &&
      cairo_image_surface_get_height(canvas_.get()) == s->h)
    return true;
  canvas_.reset();
  staging_.reset();
  bound_ = s;
  const Uint32 format = s->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    canvas_.reset(cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24, s->w,
                                                    s->h, s->pitch));
  } else {
    canvas_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, s->w, s->h));
    staging_.reset(SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(canvas_.get()), s->w, s->h, 32,
                                                    cairo_image_surface_get_stride(canvas_.get()), SDL_PIXELFORMAT_RGB888));
  }
  renderer_->invalidate();
  return true;
}

// True when something was drawn.
bool DesktopWindow::present() {
  if (bands_ && !bands_->beginFrame()) {
    bands_.reset();  // no buffers for this size: the window surface from now on
    renderer_->invalidate();
  }
  if (bands_) return presentBands();
  if (!bindSurface()) return false;
  const std::vector<cairo_rectangle_int_t> drawn = renderer_->render(canvas_.get());
  if (drawn.empty()) return false;
  std::vector<SDL_Rect> rects;
  rects.reserve(drawn.size());
  for (const auto& r : drawn) {
    SDL_Rect rect{r.x, r.y, r.width, r.height};
    if (staging_) SDL_BlitSurface(staging_.get(), &rect, bound_, &rect);
    rects.push_back(rect);
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), int(rects.size()));
  return true;
}

bool DesktopWindow::presentBands() {
  const bool drew = !renderer_->render(*bands_).empty();
  bands_->finish();
  return drew;
}

void DesktopWindow::updateCursor() {
  const bool hand = stage_->handCursorWanted();
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_SetCursor(hand ? hand_.get() : arrow_.get());
}

}  // namespace ebook
