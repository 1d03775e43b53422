#include "desktop/RunEbook.hpp"

#include <SDL.h>

#include <csignal>
#include <iostream>
#include <string>

#include "desktop/BookFolder.hpp"
#include "desktop/DesktopWindow.hpp"
#include "desktop/FreeMemory.hpp"
#include "desktop/SdlMixer.hpp"
#include "platform/BookLoader.hpp"
#include "platform/CompiledBook.hpp"
#include "platform/Stage.hpp"

namespace ebook {

namespace {

// Without a display SDL falls back to drivers that show nothing; a book nobody sees must not run on,
// unless such a driver was asked for.
bool onScreen() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "dummy") return true;
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) return true;
  SDL_SetError("no display (video driver %s)", driver.c_str());
  return false;
}

// A closed terminal ends the book the way SIGTERM does, through the quit event SDL makes of that
// (once SDL is up); a hang-up that was ignored when the book started stays ignored.
void hangUpEndsLikeTerminate() {
  struct sigaction was {};
  if (sigaction(SIGHUP, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) return;
  struct sigaction hangUp {};
  hangUp.sa_handler = [](int) { std::raise(SIGTERM); };
  sigemptyset(&hangUp.sa_mask);
  sigaction(SIGHUP, &hangUp, nullptr);
}

int runWindow(const Book& book, const ClipRegistry& registry, void (*firstFrame)()) {
  std::unique_ptr<SoundSystem> sound = SdlMixer::open(book.dir);
  Stage stage(book, registry, *sound);
  const auto window = DesktopWindow::open(stage, book.info.title);
  if (!window) {
    std::cerr << "cannot open the window: " << SDL_GetError() << '\n';
    return 1;
  }
  stage.start();
  window->run(firstFrame);
  return 0;
}

}  // namespace

int runEbook(const ClipRegistry& registry, void (*firstFrame)()) {
  const auto dir = findBookFolder(programDir());
  if (!dir) {
    std::cerr << "no book folder (book/book.yaml) beside " << programDir().string() << '\n';
    return 2;
  }
  const auto book = loadBookCompiled(dir->string(), CompiledBook::cacheFileFor(*dir), registry, std::cerr);
  if (!book) return 2;
  returnFreeMemory();  // what the loading threads parsed and dropped
  // Software drawing: no GL driver is loaded, which keeps the process small.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !onScreen()) {
    std::cerr << "cannot open the display: " << SDL_GetError() << '\n';
    SDL_Quit();
    return 1;
  }
  hangUpEndsLikeTerminate();
  const int code = runWindow(*book, registry, firstFrame);
  SDL_Quit();
  return code;
}

}  // namespace ebook
