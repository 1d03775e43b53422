#pragma once

#include "app/tools/check/BoundKinds.hpp"
#include "app/tools/check/ClassChecker.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook::check {

// The correct and wrong overlays and the exercises of the four kinds.
void checkExercises(ClassChecker& checker, const BoundKinds& kinds, const ClipRegistry& registry);

}  // namespace ebook::check
