#pragma once

#include <memory>
#include <vector>

#include "platform/Event.hpp"
#include "platform/Handler.hpp"

namespace ebook {

class Clip;
class Node;
class TreeScan;

// Listens on the controls whose handlers the checks follow (page buttons and tabs of the navigators,
// which act on the click and the press, and try-again buttons of the exercises). Its listeners are added after the book's own, so they learn
// that the book's handler has run; they change nothing.
class HandlerProbe {
 public:
  // Adds the probe to the controls of every navigator and exercise in the tree (again adds nothing).
  void watch(const TreeScan& scan);
  // The clips whose handlers ran since the last call.
  std::vector<std::weak_ptr<Node>> takeNavigators();
  std::vector<std::weak_ptr<Node>> takeTryAgains();
  // Listens to the pointer entering and leaving a button with hover feedback.
  void watchHover(Node& button);
  // Whether the pointer has entered or left the button since the probe listens to it: before that, a
  // button wired under a resting pointer has had no event and rightly shows nothing.
  bool hoverSettled(const Node& button) const;
  // Whether a listener key belongs to the probe, so the wiring checks can leave it out.
  bool owns(const void* owner) const { return owner == this; }
  // The keys of the book's own listeners for `e` on `node`, in the order they run (the probe's left out).
  std::vector<HandlerKey> bookListeners(const Node& node, Event e) const;

 private:
  void pageTurned(const EventInfo& e);
  void triedAgain(const EventInfo& e);
  void hovered(const EventInfo& e);
  static void remember(std::vector<std::weak_ptr<Node>>& list, const EventInfo& e);

  std::vector<std::weak_ptr<Node>> navigators_;
  std::vector<std::weak_ptr<Node>> tryAgains_;
  std::vector<std::weak_ptr<Node>> hoverSettled_;
};

}  // namespace ebook
