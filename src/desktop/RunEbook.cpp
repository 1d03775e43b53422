#include "desktop/RunEbook.hpp"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "desktop/BookFolder.hpp"
#include "desktop/DesktopWindow.hpp"
#include "desktop/FreeMemory.hpp"
#include "desktop/SdlMixer.hpp"
#include "platform/BookLoader.hpp"
#include "platform/CacheFolder.hpp"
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

// X's input method parses the locale's table of compose sequences (thousands of lines) whenever SDL
// opens the display; with a cache folder named it keeps the table compiled there and maps it. A folder
// the user named stays theirs.
void keepComposeTableCompiled() {
  // libX11 keeps no such cache for the superuser.
  if (std::getenv("XCOMPOSECACHE") || ::geteuid() == 0) return;
  const auto base = userCacheFolder();
  if (!base) return;
  const auto folder = *base / "compose";
  if (CacheFolder(folder).usable()) setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

// With no session bus named and none at its usual place, the bus library SDL uses would fork a
// launcher while the book's threads are at work (a child forked then can hang on a lock one of them
// holds, before it execs), and a bus launched for this window would hold nothing it asks for (a
// screensaver, an input method). An address of no known kind makes it give up at once instead.
void keepSessionBusFromLaunching() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus")) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

constexpr int kFormWriterNice = 10;

struct Loaded {
  std::shared_ptr<const Book> book;  // shared with the form's writer
  std::string errors;
  std::jthread formWriter;  // a new compiled form written while the book starts; joined at the end
};

// Writes the new form, when one is wanted, as soon as the book is loaded: behind the first frame on a
// machine of few cores. It returns what the loading threads parsed and dropped first (a big book's
// trim takes milliseconds, which the main thread need not wait for).
Loaded loadBookAside(const std::filesystem::path& dir, const ClipRegistry& registry) {
  std::ostringstream errors;
  CompiledLoad load = loadBookCompiledDeferred(dir.string(), CompiledBook::cacheFileFor(dir), registry, errors);
  if (!load.book) return {nullptr, errors.str(), {}};
  auto book = std::make_shared<const Book>(std::move(*load.book));
  std::jthread writer;
  if (load.writeForm)
    writer = std::jthread([write = std::move(load.writeForm), book] {
      ::setpriority(PRIO_PROCESS, ::gettid(), kFormWriterNice);
      returnFreeMemory();
      write(*book);
      returnFreeMemory();  // the form's bytes, a few megabytes for a big book
    });
  return {std::move(book), errors.str(), std::move(writer)};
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
  keepComposeTableCompiled();  // these two before any thread reads the environment
  keepSessionBusFromLaunching();
  // The book, the font configuration and the display connection are each a good share of the start
  // and need nothing of each other: they are made at once. The fonts are ready before the first text
  // is measured; a second loading of them, by the text library's own thread, would start over.
  std::thread fonts([] { FcInit(); });
  auto loading = std::async(std::launch::async, loadBookAside, *dir, std::cref(registry));
  // Software drawing: no GL driver is loaded, which keeps the process small.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const bool display = SDL_Init(SDL_INIT_VIDEO) == 0 && onScreen();
  const Loaded loaded = loading.get();
  fonts.join();
  if (!loaded.book) {
    std::cerr << loaded.errors;
    SDL_Quit();
    return 2;
  }
  if (!loaded.formWriter.joinable()) returnFreeMemory();  // what the loading threads parsed and dropped
  if (!display) {
    std::cerr << "cannot open the display: " << SDL_GetError() << '\n';
    SDL_Quit();
    return 1;
  }
  hangUpEndsLikeTerminate();
  const int code = runWindow(*loaded.book, registry, firstFrame);
  SDL_Quit();
  return code;
}

}  // namespace ebook
