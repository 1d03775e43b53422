/*
 * Records an exercise's node tree as a flat list of paths and states, so that its look after
 * set-up can be compared with that after try again. The constructor gathers the names of children
 * allowed to keep their state, and take() walks the rest depth first, a parent before its
 * children. differenceFrom() then goes through two such lists in step and reports the first
 * mismatch.
 */
#include "app/tools/monkey/ExerciseSnapshot.hpp"

#include <algorithm>
#include <sstream>

#include "app/tools/monkey/HandlerProbe.hpp"
#include "platform/KindContract.hpp"
#include "platform/Clip.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

// States are compared as text, so fractional values that agree in the stream's six significant
// digits count as equal.
std::string stateOf(const Node& n, const HandlerProbe& probe) {
  std::ostringstream out;
  out << "visible=" << n.visible() << " x=" << n.x() << " y=" << n.y() << " sx=" << n.scaleX() << " sy=" << n.scaleY()
      << " alpha=" << n.alpha() << " brightness=" << n.colorAdjust().brightness << " mouse=" << n.takesPointer()
      << " whole=" << n.pointerAsWhole() << " hand=" << n.handCursor();
  // The frame of a playing clip depends on the moment of the snapshot, so only a stopped clip's
  // frame is recorded.
  if (const Clip* c = const_cast<Node&>(n).asClip(); c && !c->playing()) out << " frame=" << c->currentFrame();
  if (const TextField* t = const_cast<Node&>(n).asText(); t && t->isInput())
    out << " text=\"" << t->text() << "\" selectable=" << t->selectable() << " max=" << t->maxChars();
  out << " listeners=";
  // One count per event, run together in the order of kAllEvents: 1, 0 and 2 give `102`.
  for (Event e : kAllEvents) out << probe.bookListeners(n, e).size();
  return out.str();
}

}  // namespace

ExerciseSnapshot::ExerciseSnapshot(const Clip& exercise, const KindContract& contract, const HandlerProbe& probe) {
  std::vector<std::string> kept;
  for (const ChildNeed& c : contract.children)
    if (c.afterTryAgain == AfterTryAgain::StateItHad) kept.push_back(c.name);
  take(exercise, ".", probe, kept);
}

void ExerciseSnapshot::take(const Node& node, const std::string& path, const HandlerProbe& probe,
                            const std::vector<std::string>& kept) {
  lines_.push_back({path, stateOf(node, probe)});
  std::vector<std::string> seen;
  for (auto& child : node.children()) {
    // Leaves out the child with all below it. The names apply at every depth, not just directly
    // under the exercise, and a skipped child does not count in the numbering of its siblings.
    if (std::find(kept.begin(), kept.end(), child->name()) != kept.end()) continue;
    const std::string segment = child->name().empty() ? child->className() : child->name();
    // Siblings with the same segment are told apart by number: three named `a` become `a`, `a[2]`
    // and `a[3]`.
    const auto same = std::count(seen.begin(), seen.end(), segment);
    seen.push_back(segment);
    take(*child, path + "/" + segment + (same ? "[" + std::to_string(same + 1) + "]" : ""), probe, kept);
  }
}

// Call it on the earlier snapshot with the later one as argument, as the wording depends on it. An
// empty result means no difference.
std::string ExerciseSnapshot::differenceFrom(const ExerciseSnapshot& later) const {
  const std::size_t common = std::min(lines_.size(), later.lines_.size());
  for (std::size_t i = 0; i < common; ++i) {
    const Line& a = lines_[i];
    const Line& b = later.lines_[i];
    // A node added or removed in the middle shifts the lines after it and usually shows here; the
    // length tests below catch changes at the end of the list.
    if (a.path != b.path) return "node " + a.path + " is now " + b.path;
    if (a.state != b.state) return a.path + ": after set-up " + a.state + "; after try again " + b.state;
  }
  if (lines_.size() > common) return "node " + lines_[common].path + " is gone";
  if (later.lines_.size() > common) return "node " + later.lines_[common].path + " is new";
  return {};
}

}  // namespace ebook
