#include "app/tools/monkey/Steering.hpp"

#include <algorithm>

#include "app/tools/monkey/TreeScan.hpp"
#include "exercises/DragDropExercise.hpp"
#include "names/NumberedName.hpp"
#include "platform/Stage.hpp"
#include "shell/BookHost.hpp"
#include "names/KindNames.hpp"

namespace ebook {
namespace {

constexpr int kTurnsPerVisit = 80;

bool chance(std::mt19937_64& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

template <class T>
T pick(const std::vector<T>& v, std::mt19937_64& rng) {
  return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

Node* exitDialog(const Stage& stage) {
  if (!stage.root()) return nullptr;
  for (auto& c : stage.root()->children())
    if (kindOf(*c) == kinds::kExitDialog) return c.get();
  return nullptr;
}

std::vector<Node*> numberedChildren(const Node& parent, const char* prefix) {
  std::vector<Node*> out;
  for (unsigned k = 0;; ++k) {
    Node* n = parent.child(numbered(prefix, k));
    if (!n) break;
    out.push_back(n);
  }
  return out;
}

}  // namespace

void Steering::notePage(const TreeScan& scan) {
  for (Clip* nav : scan.navigators()) {
    Seen& s = pages_[nav->className()];
    s.pages = nav->totalFrames();
    s.seen.insert(nav->currentFrame());
  }
}

std::string Steering::coverage() const {
  std::string out;
  for (const auto& [name, s] : pages_)
    out += (out.empty() ? "" : ", ") + name + " " + std::to_string(s.seen.size()) + "/" + std::to_string(s.pages);
  return out.empty() ? "no pages" : out;
}

Steering::Aim Steering::next(const Stage& stage, const TreeScan& scan, std::mt19937_64& rng) {
  if (Node* dialog = exitDialog(stage)) {
    Node* button = dialog->child(chance(rng, 0.97) ? "no_mc" : "yes_mc");
    if (button) return {Gesture::Click, button, nullptr, "answer the exit dialog"};
  }
  Clip* root = stage.root();
  if (!root) return {};
  if (root->currentFrame() == 1) {
    Clip* intro = scan.firstOfKind(kinds::kIntro);
    if (intro && intro->currentFrame() < introPlayFrame(*intro))
      return {Gesture::Wait, nullptr, nullptr, "watch the intro",
              (introPlayFrame(*intro) - intro->currentFrame()) * 1000.0 / stage.info().fps};
    if (Node* play = intro ? intro->child("play_btn") : nullptr) return {Gesture::Click, play, nullptr, "play"};
    return {};
  }
  Clip* area = scan.firstOfKind(kinds::kUnitsArea);
  if (area && area->currentFrame() == 1) return inMenu(scan, rng);
  return inUnit(scan, rng);
}

Steering::Aim Steering::inMenu(const TreeScan& scan, std::mt19937_64& rng) {
  Clip* menu = scan.firstOfKind(kinds::kUnitMenu);
  if (!menu) return {};
  if (chance(rng, 0.05))
    if (Node* home = menu->child("home_btn")) return {Gesture::Click, home, nullptr, "back to the start"};
  const int fewest = *std::min_element(std::begin(unitVisits_), std::end(unitVisits_));
  std::vector<int> candidates;
  for (int u = 0; u < 4; ++u)
    if (unitVisits_[u] == fewest) candidates.push_back(u);
  const int unit = pick(candidates, rng);
  ++unitVisits_[unit];
  turnsInUnit_ = 0;
  Node* button = menu->child(numbered("btn", unsigned(unit)));
  return {Gesture::Press, button, nullptr, "open unit " + std::to_string(unit + 1)};
}

Steering::Aim Steering::inUnit(const TreeScan& scan, std::mt19937_64& rng) {
  Clip* host = scan.firstOfKind(kinds::kUnitHost);
  Node* home = host ? host->child("home_btn") : nullptr;
  Clip* nav = host ? static_cast<BookHost*>(host)->loader() : nullptr;
  if (!nav || ++turnsInUnit_ > kTurnsPerVisit) return {Gesture::Press, home, nullptr, "home to the units menu"};
  if (chance(rng, 0.4))
    if (auto aim = inExercise(scan, rng)) return *aim;
  Node* next = nav->child("next_mc");
  Node* back = nav->child("back_mc");
  const double roll = std::uniform_real_distribution<double>(0, 1)(rng);
  if (roll < 0.1) {
    Node* tab = nav->child(numbered("btn", unsigned(std::uniform_int_distribution<int>(0, 2)(rng))));
    if (tab) return {Gesture::Press, tab, nullptr, "press a tab"};
  }
  if (roll < 0.2 && back && back->takesPointer()) return {Gesture::Click, back, nullptr, "turn back"};
  if (next && next->takesPointer()) return {Gesture::Click, next, nullptr, "turn the page"};
  return {Gesture::Press, home, nullptr, "home after the last page"};
}

// Items onto targets (often their own), which random clicks seldom manage.
std::optional<Steering::Aim> Steering::inExercise(const TreeScan& scan, std::mt19937_64& rng) {
  std::vector<Clip*> shown;
  for (Clip* e : scan.exercises())
    if (e->onStage() && e->visible()) shown.push_back(e);
  if (shown.empty()) return std::nullopt;
  Clip* exercise = pick(shown, rng);
  const auto items = numberedChildren(*exercise, "drag");
  const auto targets = numberedChildren(*exercise, "drop");
  if (dynamic_cast<DragDropExercise*>(exercise) && !items.empty() && items.size() == targets.size() && chance(rng, 0.8)) {
    const std::size_t i = std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng);
    Node* target = chance(rng, 0.7) ? targets[i] : pick(targets, rng);
    return Aim{Gesture::DragTo, items[i], target, "drag " + items[i]->name() + " to " + target->name()};
  }
  const char* button = chance(rng, 0.8) ? "checkBtn" : "againBtn";
  if (Node* b = exercise->child(button)) return Aim{Gesture::Click, b, nullptr, std::string("press ") + button};
  return std::nullopt;
}

}  // namespace ebook
