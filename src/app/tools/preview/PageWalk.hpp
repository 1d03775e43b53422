#pragma once

#include <optional>
#include <string>

#include "platform/Node.hpp"

namespace ebook {
class ScriptedSession;
class Stage;
}

namespace ebook::preview {

class GatedSound;

enum class Hidden { Skipped, Searched };

// The first node of behaviour T in the tree, in drawing order.
template <class T>
T* find(Node& node, Hidden hidden = Hidden::Skipped) {
  if (hidden == Hidden::Skipped && !node.visible()) return nullptr;
  if (auto* found = dynamic_cast<T*>(&node)) return found;
  for (const auto& child : node.children())
    if (T* found = find<T>(*child, hidden)) return found;
  return nullptr;
}

// A button a pupil can click now: shown, and showing the hand.
bool clickable(const Node* button);

// Where the preview shows the book: a unit's page, or the units menu (unit 0).
struct Place {
  unsigned unit = 0;
  int page = 1;
  // "UNIT/PAGE" with both from 1; nothing for anything else.
  static std::optional<Place> parse(const std::string& text);
  std::string str() const;
  friend bool operator==(const Place&, const Place&) = default;
};

// Brings a freshly started book to `place` the way a pupil gets there: waits for the intro's play
// button and clicks it, presses the unit's button in the menu and clicks next until the page is up,
// so every set-up on the way runs. The walk is silent; the sound opens for its last click, so the page
// is heard as a pupil would hear it. Returns "" when the place is reached, else why not (the book is
// then left as far as the walk got).
std::string walkTo(ScriptedSession& session, GatedSound& sound, Place place);

// Where the book is now: the shown unit's page, or the menu.
Place placeOf(Stage& stage);

}  // namespace ebook::preview
