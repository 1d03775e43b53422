#pragma once

#include "platform/Geometry.hpp"

namespace ebook {

class Node;

// Release is sent to the stage's own node (Stage::onRelease) wherever the button goes up.
enum class Event { Press, Click, Release, Enter, Leave, FocusIn };
inline constexpr Event kAllEvents[] = {Event::Press, Event::Click, Event::Release, Event::Enter, Event::Leave, Event::FocusIn};

// The keys the book reacts to: an input field and the focus act on the first nine, the last four only
// move pages and the window (KeyRouting).
enum class Key { Backspace, Delete, Left, Right, Home, End, Tab, Enter, Escape, PageDown, PageUp, Space, FullScreen };

struct EventInfo {
  Event type = Event::Click;
  Node* target = nullptr;         // the node the pointer hit (or that gained focus)
  Node* currentTarget = nullptr;  // the node whose listener runs
  Point stagePos;
};

}  // namespace ebook
