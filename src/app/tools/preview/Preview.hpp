#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/tools/preview/GatedSound.hpp"
#include "app/tools/preview/PageWalk.hpp"
#include "platform/ClipRegistry.hpp"

union SDL_Event;

namespace ebook {
struct Book;
class DesktopWindow;
class ScriptedSession;
}  // namespace ebook

namespace ebook::preview {

class BookWatch;

// A publisher's view of a book while it is edited: the real e-book in a window, at a chosen page, read
// again whenever a file under the book is saved and brought back to the page that was shown. A save
// that breaks the book leaves the last good book running with the errors over it, until a good save;
// a book broken from the start shows its errors alone until then.
class Preview {
 public:
  Preview(std::string bookDir, Place start);
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // Runs until the window is closed; the exit code. A book that cannot be read at the start shows its
  // errors until a save mends it.
  int run();

 private:
  enum class Content { Book, NothingYet };
  struct Shown;
  std::unique_ptr<Shown> loadAndWalk(Place place, std::string& errors);
  std::unique_ptr<Shown> nothingYet();
  void reload();
  void showErrors(const std::string& errors);
  void onEvent(const SDL_Event& e);

  std::string dir_;
  Place start_;
  ClipRegistry registry_;
  std::unique_ptr<SoundSystem> mixer_;
  std::unique_ptr<GatedSound> sound_;
  std::unique_ptr<Shown> shown_;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<BookWatch> watch_;
  std::uint32_t reloadEvent_ = 0;
};

}  // namespace ebook::preview
