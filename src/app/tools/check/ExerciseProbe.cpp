#include "app/tools/check/ExerciseProbe.hpp"

#include <algorithm>

#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::check {
namespace {

constexpr unsigned kMostNumbered = 40;  // beyond the longest exercise
constexpr unsigned kMostChoices = 9;    // a choice number is one character
constexpr int kBlankFrames = 100;
const std::string kProbePart = "ExerciseProbePart";

std::vector<std::string> candidateNames() {
  std::vector<std::string> names;
  for (unsigned i = 0; i < kMostNumbered; ++i)
    for (const char* prefix : {"drag", "drop", "inPut"}) names.push_back(prefix + std::to_string(i));
  for (unsigned q = 1; q <= kMostNumbered; ++q) {
    names.push_back("ch" + std::to_string(q));
    for (unsigned c = 1; c <= kMostChoices; ++c) names.push_back("ch" + std::to_string(q) + std::to_string(c));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

ClipClass blank(const std::string& name) {
  ClipClass c;
  c.name = name;
  c.frames = kBlankFrames;
  return c;
}

ClipClass probeClass(const std::string& className) {
  ClipClass probe;
  probe.name = className;
  Layer layer;
  for (const std::string& name : candidateNames()) {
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

ExerciseNeeds probeExercise(const Book& book, const ClipRegistry& registry, const std::string& className) {
  Book probe;
  probe.info.rootClass = className;
  for (const auto& [name, cls] : book.library.all())
    if (name != className) probe.library.add(blank(name));
  probe.library.add(blank(kProbePart));
  probe.library.add(probeClass(className));

  ScriptedSession session(probe, registry);
  Clip& exercise = session.start();
  ExerciseNeeds needs;
  for (const auto& child : exercise.children()) {
    if (exercise.isTimelineChild(child.get())) {
      if (wired(*child)) needs.wired.push_back(child->name());
    } else if (Clip* made = child->asClip(); made && child->name().starts_with("selector")) {
      needs.selectorClass = made->className();
      needs.selectorFrame = made->currentFrame();
    }
  }
  std::sort(needs.wired.begin(), needs.wired.end());
  return needs;
}

}  // namespace ebook::check
