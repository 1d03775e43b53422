#include "platform/KeyRouting.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Node.hpp"
#include "platform/PageKeyTarget.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

std::optional<PageAction> pageAction(Key key) {
  switch (key) {
    case Key::PageDown:
    case Key::Right:
    case Key::Space: return PageAction::Next;
    case Key::PageUp:
    case Key::Left: return PageAction::Back;
    case Key::Home: return PageAction::Home;
    default: return std::nullopt;
  }
}

struct Candidate {
  int depth;
  Node* button;
};

// The buttons of the shown clips under `n` that answer the action, with their depth in the tree.
void collectButtons(const Node& n, PageAction action, int depth, std::vector<Candidate>& out) {
  if (const auto* target = dynamic_cast<const PageKeyTarget*>(&n))
    if (Node* b = target->pageKeyButton(action)) out.push_back({depth, b});
  for (const auto& c : n.children())
    if (c->visible()) collectButtons(*c, action, depth + 1, out);
}

std::vector<std::shared_ptr<Node>> chainOf(Node* n, const Node& top) {
  std::vector<std::shared_ptr<Node>> chain;
  for (; n && n != &top; n = n->parent()) chain.push_back(n->shared_from_this());
  return chain;
}

void bubble(Event e, Node* target, Point at, const Node& top) {
  for (auto& n : chainOf(target, top)) n->dispatch(e, EventInfo{e, target, nullptr, at});
}

// Whether a click at the button's centre reaches it: not when it is dimmed, hidden or covered there.
Node* hitInside(Stage& stage, Node& button) {
  Node* target = stage.hitTest(button.bounds(nullptr).centre());
  return target && (target == &button || button.isAncestorOf(target)) ? target : nullptr;
}

// Press, release and click at the button's centre, as the pointer would give them there, while the
// pointer itself stays where it is.
void clickButton(Stage& stage, Node& button, Node* target) {
  const Point at = button.bounds(nullptr).centre();
  const std::shared_ptr<Node> pressed = target->shared_from_this();
  bubble(Event::Press, target, at, stage.top());
  stage.top().dispatch(Event::Release, EventInfo{Event::Release, stage.hitTest(at), nullptr, at});
  if (stage.hitTest(at) == pressed.get()) bubble(Event::Click, pressed.get(), at, stage.top());
}

}  // namespace

KeyUse pressKey(Stage& stage, Key key) {
  Stage::Operation op(stage);
  if (key == Key::Escape) {
    stage.desktop().fullScreen = false;
    return KeyUse::Page;
  }
  if (key == Key::FullScreen) {
    stage.desktop().fullScreen = !stage.desktop().fullScreen;
    return KeyUse::Page;
  }
  const auto action = pageAction(key);
  if (stage.focus() || !action) {
    stage.keyDown(key);
    return KeyUse::Field;
  }
  // A drag in progress keeps its page: the item would be carried off with it.
  if (stage.dragged()) return KeyUse::Page;
  // The innermost navigator first (the sub-page one while its page is up; the topmost of equals); when
  // its button takes no clicks (its last inner page) the one around it turns on, so a clicker is never
  // stuck inside a page.
  std::vector<Candidate> buttons;
  collectButtons(stage.top(), *action, 0, buttons);
  std::reverse(buttons.begin(), buttons.end());  // drawn last first
  std::stable_sort(buttons.begin(), buttons.end(), [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
  for (const Candidate& c : buttons)
    if (Node* target = hitInside(stage, *c.button)) {
      clickButton(stage, *c.button, target);
      break;
    }
  return KeyUse::Page;
}

const std::map<std::string, Key>& keyNames() {
  static const std::map<std::string, Key> names{
      {"backspace", Key::Backspace}, {"delete", Key::Delete}, {"left", Key::Left},         {"right", Key::Right},
      {"home", Key::Home},           {"end", Key::End},       {"tab", Key::Tab},           {"enter", Key::Enter},
      {"escape", Key::Escape},       {"pagedown", Key::PageDown}, {"pageup", Key::PageUp}, {"space", Key::Space},
      {"f11", Key::FullScreen}};
  return names;
}

}  // namespace ebook
