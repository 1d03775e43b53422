#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/BookContracts.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook {
class CairoRenderer;
}

namespace ebook::check {

// Shows, one after the other, the screens a pupil sees in the running book, drawn by the e-book's own
// renderer (so texts are laid out with its font and measurer): the intro where it stops, the units
// menu, every page of every unit navigator as the menu opens it, on each page every inner page of the
// sub-page navigators standing there, and each exercise's wrong and correct overlays.
class ScreenWalk {
 public:
  ScreenWalk(const Book& book, const ClipRegistry& registry);
  ~ScreenWalk();

  // `where` names the screen for a message: "the intro", "page 5 of" and the navigator's class.
  using Visit = std::function<void(Stage& stage, CairoRenderer& renderer, const std::string& where)>;
  void run(const Visit& visit);

 private:
  void settle();
  void walkUnit(Clip& root, std::size_t unit, const std::string& navigatorClass, const Visit& visit);
  void walkPage(Clip& nav, const Visit& visit);
  void walkOverlays(Clip& exercise, const std::string& page, const Visit& visit);

  const Book& book_;
  BookContracts contracts_;
  ScriptedSession session_;
  std::unique_ptr<CairoRenderer> renderer_;
};

}  // namespace ebook::check
