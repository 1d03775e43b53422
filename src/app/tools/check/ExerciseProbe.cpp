/*
 * Finds out which children an exercise needs by running its logic on a made-up book. That book has
 * the exercise's class with a placement for each candidate name, and blank classes for the rest;
 * once the session has started, the children that have gained listeners are the needed ones. Clips
 * the logic made itself tell which selector it uses and on which frame.
 */
#include "app/tools/check/ExerciseProbe.hpp"

#include <algorithm>

#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::check {
namespace {

constexpr unsigned kMostNumbered = 60;  // three times the longest exercise
constexpr unsigned kMostChoices = 4;    // choices per question; every exercise has 2
constexpr int kBlankFrames = 100;
const std::string kProbePart = "ExerciseProbePart";

// The names each kind is written to look for; a probe with fewer children stays quick to build.
std::vector<std::string> candidateNames(Kind kind) {
  // Drag-and-drop and fill-in names count from 0, the others from 1. A choice name is the question
  // followed by the choice, so question 12, choice 2 is ch122; with choices of one digit, no two
  // names collide.
  std::vector<std::string> names;
  for (unsigned i = 0; i < kMostNumbered; ++i) {
    const std::string n = std::to_string(i), q = std::to_string(i + 1);
    if (kind == Kind::DragDrop) names.insert(names.end(), {"drag" + n, "drop" + n});
    if (kind == Kind::FillIn) names.push_back("inPut" + n);
    if (kind == Kind::Select) names.push_back("ch" + q);
    for (unsigned c = 1; kind == Kind::Choice && c <= kMostChoices; ++c) names.push_back("ch" + q + std::to_string(c));
  }
  return names;
}

ClipClass blank(const std::string& name) {
  ClipClass c;
  c.name = name;
  c.frames = kBlankFrames;
  return c;
}

// Takes over name, kind and params but not the authored layers, so what gets wired doesn't depend
// on what the author placed.
ClipClass probeClass(const ClipClass& exercise, Kind kind) {
  ClipClass probe;
  probe.name = exercise.name;
  probe.kind = exercise.kind;
  probe.params = exercise.params;
  Layer layer;
  for (const std::string& name : candidateNames(kind)) {
    Placement p;
    p.name = name;
    if (name.starts_with("inPut")) {
      TextSpec field;
      field.input = true;
      p.content = field;
    } else {
      p.content = ClipRef{kProbePart};
    }
    layer.items.push_back(std::move(p));
  }
  probe.layers.push_back(std::move(layer));
  return probe;
}

bool wired(const Node& n) {
  return n.listenerCount(Event::Press) + n.listenerCount(Event::Click) + n.listenerCount(Event::FocusIn) > 0;
}

}  // namespace

ExerciseNeeds probeExercise(const Book& book, const ClipRegistry& registry, const std::string& className, Kind kind) {
  Book probe;
  probe.info.rootClass = className;
  // The exercise's own name is left out here because its probe version is added below.
  for (const auto& [name, cls] : book.library.all())
    if (name != className) probe.library.add(blank(name));
  probe.library.add(blank(kProbePart));
  if (const ClipClass* exercise = book.library.find(className)) probe.library.add(probeClass(*exercise, kind));

  ScriptedSession session(probe, registry);
  Clip& exercise = session.start();
  ExerciseNeeds needs;
  for (const auto& child : exercise.children()) {
    // Timeline children are the candidates placed above; the others were made by the logic. If it
    // made several selectors, the last one's class and frame are kept.
    if (exercise.isTimelineChild(child.get())) {
      if (wired(*child)) needs.wired.push_back(child->name());
    } else if (Clip* made = child->asClip(); made && child->name().starts_with("selector")) {
      needs.selectorClass = made->className();
      needs.selectorFrame = made->currentFrame();
    }
  }
  // Text order, not number order: drag10 comes before drag2.
  std::sort(needs.wired.begin(), needs.wired.end());
  return needs;
}

}  // namespace ebook::check
