/*
 * Drives a scripted session through the same clicks a pupil makes, finding each clip afresh in the
 * tree as it is needed. walkTo() moves in stages, from intro to menu to unit to page, and each
 * stage gives its own reason when it cannot go on. placeOf() reads the position back, in the form
 * walkTo() takes.
 */
#include "app/tools/preview/PageWalk.hpp"

#include <charconv>

#include "app/tools/preview/GatedSound.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/ScriptedSession.hpp"
#include "shell/IntroClip.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook::preview {
namespace {

// The longest intro waited for, and the pause after each click for what it started to settle.
constexpr double kIntroLimitMs = 120'000;
constexpr double kSettleMs = 50;

// The whole text must be digits and the value above 0: "12" gives 12, while "0", "3x", "-1" and an
// empty text give nothing.
std::optional<unsigned> wholeNumber(std::string_view text) {
  unsigned v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v == 0) return std::nullopt;
  return v;
}

}  // namespace

bool clickable(const Node* button) { return button && button->visible() && button->handCursor(); }

std::optional<Place> Place::parse(const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto unit = wholeNumber(std::string_view(text).substr(0, slash));
  const auto page = wholeNumber(std::string_view(text).substr(slash + 1));
  if (!unit || !page) return std::nullopt;
  return Place{*unit, int(*page)};
}

std::string Place::str() const {
  return unit == 0 ? "the units menu" : "unit " + std::to_string(unit) + " page " + std::to_string(page);
}

std::string walkTo(ScriptedSession& session, GatedSound& sound, Place place) {
  Stage& stage = session.stage();
  sound.setGate(GatedSound::Gate::Closed);
  const double frameMs = 1000.0 / stage.info().fps;
  Node* play = nullptr;
  // Time is the session's own, moved on one frame a turn, 40 ms at 25 frames a second. If the
  // limit passes, the menu check below reports the failure.
  for (double waited = 0; waited < kIntroLimitMs; waited += frameMs) {
    if (auto* intro = find<IntroClip>(stage.top()); intro && clickable(intro->playButton())) {
      play = intro->playButton();
      break;
    }
    if (find<UnitMenu>(stage.top())) break;  // a book without an intro
    session.advance(frameMs);
  }
  if (play) {
    // The gate opens before the last click, not after, or sounds started by that click would be
    // lost. For the menu, play is the last click.
    if (place.unit == 0) sound.setGate(GatedSound::Gate::Open);
    session.click(*play);
    session.advance(kSettleMs);
  }
  UnitMenu* menu = find<UnitMenu>(stage.top());
  if (!menu) return "the book shows no units menu";
  if (place.unit == 0) return "";
  // Places count units from 1, the menu's buttons from 0.
  Node* unitButton = menu->unitButton(place.unit - 1);
  if (!clickable(unitButton)) return "the units menu has no unit " + std::to_string(place.unit);
  if (place.page == 1) sound.setGate(GatedSound::Gate::Open);
  session.click(*unitButton);
  session.advance(kSettleMs);
  auto* nav = find<UnitNavigator>(stage.top());
  if (!nav) return "unit " + std::to_string(place.unit) + " shows no pages";
  if (place.page > nav->totalFrames())
    return "unit " + std::to_string(place.unit) + " has " + std::to_string(nav->totalFrames()) + " pages";
  // For page 3 the first click, on page 1, is silent; on page 2 the gate opens and the second
  // click is heard.
  while (nav->currentFrame() < place.page) {
    Node* next = nav->pageKeyButton(PageAction::Next);
    if (!clickable(next)) return "the next button of unit " + std::to_string(place.unit) + " takes no click on page " +
                                 std::to_string(nav->currentFrame());
    if (nav->currentFrame() + 1 == place.page) sound.setGate(GatedSound::Gate::Open);
    const int before = nav->currentFrame();
    session.click(*next);
    session.advance(kSettleMs);
    // Without this check a button that turns nothing would keep the loop going for ever.
    if (nav->currentFrame() <= before) return "next did not turn page " + std::to_string(before);
  }
  sound.setGate(GatedSound::Gate::Open);
  return "";
}

Place placeOf(Stage& stage) {
  // The menu stays in the tree under an open unit, and remembers which it opened.
  auto* menu = find<UnitMenu>(stage.top(), Hidden::Searched);
  auto* nav = find<UnitNavigator>(stage.top());
  // The default Place is unit 0, the menu. The navigator is searched for among visible nodes only,
  // so a hidden unit counts as the menu too.
  if (!menu || !nav || menu->currentClickedUnitNum() == 0) return {};
  return {menu->currentClickedUnitNum(), nav->currentFrame()};
}

}  // namespace ebook::preview
