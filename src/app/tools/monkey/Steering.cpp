/*
 * Chooses one next action from the current scan, trying the exit dialog first, then the intro
 * while the root is on frame 1, then the units menu, then the open unit. next() only picks an Aim
 * and never acts on a node itself; between calls it relies on nothing but the visit and turn
 * counts. Random choices all draw from the generator passed in. Page coverage is gathered apart
 * from this by notePage() and does not influence the steering.
 */
#include "app/tools/monkey/Steering.hpp"

#include <algorithm>

#include "app/tools/monkey/TreeScan.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

constexpr int kTurnsPerVisit = 80;

bool chance(std::mt19937_64& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

// `v` must not be empty, since size() - 1 would wrap round.
template <class T>
T pick(const std::vector<T>& v, std::mt19937_64& rng) {
  return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

Node* exitDialog(const Stage& stage, const TreeScan& scan) {
  if (!stage.root()) return nullptr;
  for (auto& c : stage.root()->children())
    if (scan.standsAs(*c, Standing::Dialog)) return c.get();
  return nullptr;
}

}  // namespace

void Steering::notePage(const TreeScan& scan) {
  for (Clip* nav : scan.navigators()) {
    // Keyed by class name, so clips of one class share an entry, and a page shown twice counts
    // once.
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
  if (Node* dialog = exitDialog(stage, scan)) {
    Node* button = scan.control(*dialog, chance(rng, 0.97) ? Control::Close : Control::Quit);
    if (button) return {Gesture::Click, button, nullptr, "answer the exit dialog"};
  }
  Clip* root = stage.root();
  if (!root) return {};
  if (root->currentFrame() == 1) {
    Clip* intro = scan.firstWith(Control::Play);
    if (!intro) return {};
    // firstWith() found this clip through the same contract lookup, so neither the contract nor
    // its Play child is null here.
    const int playFrame = childWith(*scan.contractOf(*intro), Control::Play)->frames.first;
    // With the button due at frame 50, frame 10 showing and 25 frames a second, the wait is 40 *
    // 1000 / 25 = 1600 ms. It is never 0, which would mean a random wait.
    if (intro->currentFrame() < playFrame)
      return {Gesture::Wait, nullptr, nullptr, "watch the intro", (playFrame - intro->currentFrame()) * 1000.0 / stage.info().fps};
    if (Node* play = scan.control(*intro, Control::Play)) return {Gesture::Click, play, nullptr, "play"};
    return {};
  }
  if (!scan.firstStanding(Standing::Pages)) return inMenu(scan, rng);
  return inUnit(scan, rng);
}

Steering::Aim Steering::inMenu(const TreeScan& scan, std::mt19937_64& rng) {
  Clip* menu = scan.firstWith(Control::Open);
  if (!menu) return {};
  if (chance(rng, 0.05))
    if (Node* home = scan.control(*menu, Control::Home)) return {Gesture::Click, home, nullptr, "back to the start"};
  const auto units = scan.controls(*menu, Control::Open);
  if (units.empty()) return {};
  // Growing keeps the earlier counts and starts new units at 0. With visits of 2, 1 and 1 the
  // fewest is 1, so the draw is between units 2 and 3.
  unitVisits_.resize(units.size());
  const int fewest = *std::min_element(unitVisits_.begin(), unitVisits_.end());
  std::vector<std::size_t> candidates;
  for (std::size_t u = 0; u < units.size(); ++u)
    if (unitVisits_[u] == fewest) candidates.push_back(u);
  const std::size_t unit = pick(candidates, rng);
  ++unitVisits_[unit];
  turnsInUnit_ = 0;
  return {Gesture::Press, units[unit], nullptr, "open unit " + std::to_string(unit + 1)};
}

Steering::Aim Steering::inUnit(const TreeScan& scan, std::mt19937_64& rng) {
  Clip* nav = scan.firstStanding(Standing::Pages);
  Node* home = nav && nav->parent() ? scan.control(*nav->parent(), Control::Home) : nullptr;
  // The count rises on each call that finds pages, exercise actions included: calls 1 to 80 stay
  // in the unit and the 81st heads home.
  if (!nav || ++turnsInUnit_ > kTurnsPerVisit) return {Gesture::Press, home, nullptr, "home to the units menu"};
  if (chance(rng, 0.4))
    if (auto aim = inExercise(scan, rng)) return *aim;
  Node* next = scan.control(*nav, Control::Next);
  Node* back = scan.control(*nav, Control::Back);
  const double roll = std::uniform_real_distribution<double>(0, 1)(rng);
  // With tabs, a roll below 0.1 presses one and 0.1 to 0.2 turns back; without tabs, everything
  // below 0.2 turns back. If back cannot be used, the roll falls through to next.
  if (const auto tabs = scan.controls(*nav, Control::Tab); roll < 0.1 && !tabs.empty())
    return {Gesture::Press, pick(tabs, rng), nullptr, "press a tab"};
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
  std::vector<Node*> items, targets;
  // Only pairs with both ends present are kept, so items[i] and targets[i] stay partners.
  for (const ChildNeed& c : scan.contractOf(*exercise)->children)
    if (c.control == Control::Drag && exercise->child(c.name) && exercise->child(c.partner)) {
      items.push_back(exercise->child(c.name));
      targets.push_back(exercise->child(c.partner));
    }
  if (!items.empty() && chance(rng, 0.8)) {
    const std::size_t i = std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng);
    // With four pairs and separate targets, the item's own comes up 0.7 + 0.3 / 4 = 77.5% of the
    // time, as the free pick can hit it too.
    Node* target = chance(rng, 0.7) ? targets[i] : pick(targets, rng);
    return Aim{Gesture::DragTo, items[i], target, "drag " + items[i]->name() + " to " + target->name()};
  }
  if (Node* b = scan.control(*exercise, chance(rng, 0.8) ? Control::Check : Control::TryAgain))
    return Aim{Gesture::Click, b, nullptr, "press " + b->name()};
  return std::nullopt;
}

}  // namespace ebook
