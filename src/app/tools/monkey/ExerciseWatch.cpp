/*
 * Keeps one record for each exercise, made the first time a scan lists it, and judges later steps
 * against it. One call to check drops the records of destroyed exercises, adds new ones with a
 * snapshot, then compares those whose try again ran, and last looks at new overlays and at the
 * locks of solved exercises. Try again comes before the overlays because it resets the wrong count
 * and the solved flag which the overlays then update. The first broken rule ends the call.
 */
#include "app/tools/monkey/ExerciseWatch.hpp"

#include <algorithm>
#include <cctype>

#include "app/tools/monkey/HandlerProbe.hpp"
#include "app/tools/monkey/TreeScan.hpp"
#include "platform/Clip.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

std::string nameOf(const Node& n) { return n.name().empty() ? n.className() : n.name() + " (" + n.className() + ")"; }

}  // namespace

// The pointer goes into watched_, so it holds only until the next push_back or erase there.
ExerciseWatch::Watched* ExerciseWatch::find(const Node* exercise) {
  for (Watched& w : watched_)
    if (w.exercise.lock().get() == exercise) return &w;
  return nullptr;
}

std::optional<std::string> ExerciseWatch::check(const TreeScan& scan, std::size_t& checks) {
  std::erase_if(watched_, [](const Watched& w) { return w.exercise.expired(); });
  for (Clip* exercise : scan.exercises()) {
    if (find(exercise)) continue;
    // The snapshot is the state at the end of the step in which the exercise first shows up, so
    // that step has to leave it freshly set up. Taking it again later would make changed state the
    // reference.
    watched_.push_back({exercise->weak_from_this(), ExerciseSnapshot(*exercise, *scan.contractOf(*exercise), probe_), {}, 0});
    ++seenTotal_;
  }
  for (auto& weak : probe_.takeTryAgains()) {
    auto node = weak.lock();
    Watched* w = node ? find(node.get()) : nullptr;
    // A try-again click may also have led to the exercise being destroyed or taken off the stage;
    // then there is nothing to compare.
    if (!w || !node->onStage()) continue;
    ++checks;
    if (auto broken = checkTryAgain(scan, *w, *node->asClip())) return broken;
  }
  for (Clip* exercise : scan.exercises()) {
    // The first loop gave each exercise of this same scan a record, so find cannot return null
    // here.
    Watched& w = *find(exercise);
    if (auto broken = checkNewOverlays(scan, w, *exercise, checks)) return broken;
    if (!w.solved) continue;
    ++checks;
    if (auto broken = checkSolved(scan, *exercise)) return broken;
  }
  return std::nullopt;
}

std::optional<std::string> ExerciseWatch::checkSolved(const TreeScan& scan, const Clip& exercise) {
  const std::string where = " of solved " + nameOf(exercise);
  for (const ChildNeed& need : scan.contractOf(exercise)->children) {
    const Node* c = exercise.child(need.name);
    if (!c) continue;
    const WhenSolved rule = need.whenSolved;
    if ((rule == WhenSolved::RunsNoHandler || rule == WhenSolved::Inert) && c->listenerCount(Event::Click) > 0)
      return need.name + where + " still checks";
    if ((rule == WhenSolved::TakesNoPointer || rule == WhenSolved::Inert) && c->takesPointer())
      return need.name + where + " still takes the pointer";
    if (TextField* t = const_cast<Node*>(c)->asText(); rule == WhenSolved::TakesNoTyping && t && t->selectable())
      return need.name + where + " is still selectable";
  }
  return std::nullopt;
}

std::optional<std::string> ExerciseWatch::checkTryAgain(const TreeScan& scan, Watched& w, const Clip& exercise) {
  // Reset before the comparison, so the next wrong overlay counts as the first again even when
  // this check fails.
  w.wrongChecks = 0;
  w.solved = false;
  const KindContract& k = *scan.contractOf(exercise);
  const std::string diff = w.afterSetUp.differenceFrom(ExerciseSnapshot(exercise, k, probe_));
  if (!diff.empty()) return "try again did not restore " + nameOf(exercise) + ": " + diff;
  if (k.focusAfterSetUp.empty()) return std::nullopt;
  const Node* focused = exercise.child(k.focusAfterSetUp);
  if (focused && stage_.focus() != const_cast<Node*>(focused)->asText())
    return "try again left the focus outside " + k.focusAfterSetUp + " of " + nameOf(exercise);
  return std::nullopt;
}

std::optional<std::string> ExerciseWatch::checkNewOverlays(const TreeScan& scan, Watched& w, Clip& exercise, std::size_t& checks) {
  std::erase_if(w.overlays, [](const std::weak_ptr<Node>& o) { return o.expired(); });
  for (auto& child : exercise.children()) {
    const KindContract* overlay = scan.contractOf(*child);
    if (!overlay || overlay->standing != Standing::Overlay) continue;
    const bool known = std::any_of(w.overlays.begin(), w.overlays.end(),
                                   [&](const std::weak_ptr<Node>& o) { return o.lock() == child; });
    if (known) continue;
    // Remembered before it is judged, so an overlay left open over several steps counts as one
    // wrong check.
    w.overlays.push_back(child);
    if (overlay->verdict == Verdict::Right) {
      w.solved = true;
      continue;
    }
    ++w.wrongChecks;
    ++checks;
    Clip* shown = child->asClip();
    const bool second = scan.contractOf(exercise)->wrongFrame == WrongFrame::Second;
    // Without the fixed second frame, an overlay of 4 frames must show 2, 3 and 4 at wrong checks
    // 1, 2 and 3, and stays at 4 from then on.
    const int want = second ? 2 : std::min(w.wrongChecks + 1, shown->totalFrames());
    if (shown->currentFrame() != want)
      return "wrong overlay of " + nameOf(exercise) + " shows frame " + std::to_string(shown->currentFrame()) +
             " at wrong check " + std::to_string(w.wrongChecks) + ", not frame " + std::to_string(want);
  }
  return std::nullopt;
}

}  // namespace ebook
