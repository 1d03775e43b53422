#pragma once

#include "app/tools/check/ClassChecker.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook::check {

// The root screen, intro, exit dialog, units area, units menu and unit book host.
void checkShell(ClassChecker& checker, const ClipRegistry& registry);

// The frame on which the logic stops the intro and wires its play button, learnt by running the
// registry's intro on a long blank timeline; 0 when it never stops.
int introStopFrame(const ClipRegistry& registry);

}  // namespace ebook::check
