#include "app/tools/monkey/ExerciseWatch.hpp"

#include <algorithm>
#include <cctype>

#include "app/tools/monkey/HandlerProbe.hpp"
#include "app/tools/monkey/TreeScan.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/FillInExercise.hpp"
#include "platform/Stage.hpp"
#include "names/KindNames.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

bool isWrongOverlay(const Node& n) { return kindOf(n) == kinds::kWrongOverlay; }

std::string nameOf(const Node& n) { return n.name().empty() ? n.className() : n.name() + " (" + n.className() + ")"; }

}  // namespace

ExerciseWatch::Watched* ExerciseWatch::find(const Node* exercise) {
  for (Watched& w : watched_)
    if (w.exercise.lock().get() == exercise) return &w;
  return nullptr;
}

std::optional<std::string> ExerciseWatch::check(const TreeScan& scan, std::size_t& checks) {
  std::erase_if(watched_, [](const Watched& w) { return w.exercise.expired(); });
  for (Clip* exercise : scan.exercises()) {
    if (find(exercise)) continue;
    watched_.push_back({exercise->weak_from_this(), ExerciseSnapshot(*exercise, probe_), {}, 0});
    ++seenTotal_;
  }
  for (auto& weak : probe_.takeTryAgains()) {
    auto node = weak.lock();
    Watched* w = node ? find(node.get()) : nullptr;
    if (!w || !node->onStage()) continue;
    ++checks;
    if (auto broken = checkTryAgain(*w, *node->asClip())) return broken;
  }
  for (Clip* exercise : scan.exercises()) {
    Watched& w = *find(exercise);
    if (auto broken = checkNewOverlays(w, *exercise, checks)) return broken;
    if (!w.solved) continue;
    ++checks;
    if (auto broken = checkSolved(*exercise)) return broken;
  }
  return std::nullopt;
}

std::optional<std::string> ExerciseWatch::checkSolved(const Clip& exercise) {
  const std::string where = " of solved " + nameOf(exercise);
  const Node* check = exercise.child("checkBtn");
  const bool fillIn = dynamic_cast<const FillInExercise*>(&exercise) != nullptr;
  if (check && !fillIn && check->listenerCount(Event::Click) > 0) return "checkBtn" + where + " still checks";
  if (check && !dynamic_cast<const DragDropExercise*>(&exercise) && check->takesPointer())
    return "checkBtn" + where + " still takes the pointer";
  for (auto& c : exercise.children()) {
    const std::string& n = c->name();
    const bool choice = n.size() > 2 && n.starts_with("ch") && std::isdigit(static_cast<unsigned char>(n[2]));
    const bool locked = n.starts_with("drag") || (choice && !fillIn);
    if (locked && c->takesPointer()) return n + where + " still takes the pointer";
    if (TextField* t = c->asText(); t && t->isInput() && n.starts_with("inPut") && t->selectable())
      return n + where + " is still selectable";
  }
  return std::nullopt;
}

std::optional<std::string> ExerciseWatch::checkTryAgain(Watched& w, const Clip& exercise) {
  w.wrongChecks = 0;
  w.solved = false;
  const std::string diff = w.afterSetUp.differenceFrom(ExerciseSnapshot(exercise, probe_));
  if (!diff.empty()) return "try again did not restore " + nameOf(exercise) + ": " + diff;
  if (auto* fillIn = dynamic_cast<const FillInExercise*>(&exercise)) {
    Node* first = fillIn->child("inPut0");
    if (first && stage_.focus() != first->asText())
      return "try again left the focus outside inPut0 of " + nameOf(exercise);
  }
  return std::nullopt;
}

std::optional<std::string> ExerciseWatch::checkNewOverlays(Watched& w, Clip& exercise, std::size_t& checks) {
  std::erase_if(w.overlays, [](const std::weak_ptr<Node>& o) { return o.expired(); });
  for (auto& child : exercise.children()) {
    const bool correct = kindOf(*child) == kinds::kCorrectOverlay;
    if (!isWrongOverlay(*child) && !correct) continue;
    const bool known = std::any_of(w.overlays.begin(), w.overlays.end(),
                                   [&](const std::weak_ptr<Node>& o) { return o.lock() == child; });
    if (known) continue;
    w.overlays.push_back(child);
    if (correct) {
      w.solved = true;
      continue;
    }
    ++w.wrongChecks;
    ++checks;
    Clip* overlay = child->asClip();
    const bool dragDrop = dynamic_cast<DragDropExercise*>(&exercise) != nullptr;
    const int want = dragDrop ? 2 : std::min(w.wrongChecks + 1, overlay->totalFrames());
    if (overlay->currentFrame() != want)
      return "wrong overlay of " + nameOf(exercise) + " shows frame " + std::to_string(overlay->currentFrame()) +
             " at wrong check " + std::to_string(w.wrongChecks) + ", not frame " + std::to_string(want);
  }
  return std::nullopt;
}

}  // namespace ebook
