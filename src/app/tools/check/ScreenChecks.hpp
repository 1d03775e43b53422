#pragma once

#include "app/tools/check/Problem.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook::check {

// What a pupil would see wrong on the screens of the running book (ScreenWalk): texts that do not fit
// (LayoutCheck) and texts too faint against what is under them (ContrastCheck). Each problem once, at
// the text's placement, the worst case seen; added to `problems`, which stay sorted.
void checkScreens(const Book& book, const ClipRegistry& registry, Problems& problems);

}  // namespace ebook::check
