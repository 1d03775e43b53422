#pragma once

#include <string>
#include <vector>

#include "app/tools/check/BoundKinds.hpp"
#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook::check {

// What an exercise's set-up looks for by name, learnt from the logic itself: its class is run on a probe
// timeline that holds every numbered child its kind could look for, and the ones it wires are the ones it
// needs.
struct ExerciseNeeds {
  std::vector<std::string> wired;  // the probe children its set-up wired, in name order
  std::string selectorClass;       // the class of the selectors it made, if any
  int selectorFrame = 0;           // the frame it stopped them on
};

// The other classes of `book` stand in the probe as long blank timelines, so a selector made from one
// shows the frame it was sent to.
ExerciseNeeds probeExercise(const Book& book, const ClipRegistry& registry, const std::string& className, Kind kind);

}  // namespace ebook::check
