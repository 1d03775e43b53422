/*
 * Turns events on the book's controls into lists that the checks read after a step. The handlers
 * only store weak pointers: page turns and try-agains store the parent clip of the control, hover
 * stores the button itself. The first two lists are emptied by the take methods, while the hover
 * list lasts as long as its buttons.
 */
#include "app/tools/monkey/HandlerProbe.hpp"

#include <algorithm>
#include <utility>

#include "app/tools/monkey/TreeScan.hpp"
#include "platform/Clip.hpp"

namespace ebook {

std::vector<HandlerKey> HandlerProbe::bookListeners(const Node& node, Event e) const {
  std::vector<HandlerKey> keys = node.listenerKeys(e);
  std::erase_if(keys, [&](const HandlerKey& k) { return owns(k.owner); });
  return keys;
}

// Called after a step, when new controls already carry the book's listeners; the probe's then run
// behind them.
void HandlerProbe::watch(const TreeScan& scan) {
  for (Clip* nav : scan.navigators()) {
    for (Control turn : {Control::Next, Control::Back})
      for (Node* b : scan.controls(*nav, turn)) b->on(Event::Click, this, &HandlerProbe::pageTurned);
    for (Node* tab : scan.controls(*nav, Control::Tab)) tab->on(Event::Press, this, &HandlerProbe::pageTurned);
  }
  for (Clip* exercise : scan.exercises())
    for (Node* again : scan.controls(*exercise, Control::TryAgain)) again->on(Event::Click, this, &HandlerProbe::triedAgain);
}

void HandlerProbe::remember(std::vector<std::weak_ptr<Node>>& list, const EventInfo& e) {
  // The control's parent is the clip whose handler ran.
  if (e.currentTarget && e.currentTarget->parent()) list.push_back(e.currentTarget->parent()->weak_from_this());
}

void HandlerProbe::pageTurned(const EventInfo& e) { remember(navigators_, e); }
void HandlerProbe::triedAgain(const EventInfo& e) { remember(tryAgains_, e); }

void HandlerProbe::watchHover(Node& button) {
  button.on(Event::Enter, this, &HandlerProbe::hovered);
  button.on(Event::Leave, this, &HandlerProbe::hovered);
}

void HandlerProbe::hovered(const EventInfo& e) {
  // Expired entries go first, then the button is added only if absent, so repeated entering and
  // leaving does not grow the list.
  std::erase_if(hoverSettled_, [](auto& w) { return w.expired(); });
  if (!hoverSettled(*e.currentTarget)) hoverSettled_.push_back(e.currentTarget->weak_from_this());
}

bool HandlerProbe::hoverSettled(const Node& button) const {
  // An expired entry locks to null, which never equals the address of a live button.
  return std::any_of(hoverSettled_.begin(), hoverSettled_.end(), [&](auto& w) { return w.lock().get() == &button; });
}

// The exchange leaves an empty list behind, so each recorded run is handed out once.
std::vector<std::weak_ptr<Node>> HandlerProbe::takeNavigators() { return std::exchange(navigators_, {}); }
std::vector<std::weak_ptr<Node>> HandlerProbe::takeTryAgains() { return std::exchange(tryAgains_, {}); }

}  // namespace ebook
