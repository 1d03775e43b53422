#pragma once

#include "platform/ClipRegistry.hpp"

namespace ebook {

// Each subsystem's rows, bound to the authored class names they drive.
void bindShell(ClipRegistry& registry);
void bindPages(ClipRegistry& registry);
void bindReadAloud(ClipRegistry& registry);
void bindExercises(ClipRegistry& registry);

}  // namespace ebook
