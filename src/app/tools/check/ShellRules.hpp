#pragma once

#include "app/tools/check/ClassChecker.hpp"

namespace ebook::check {

// The root screen, intro, exit dialog, units area, units menu and unit book host.
void checkShell(ClassChecker& checker);

// The frame on which the intro stops and wires its play button, as the book's intro sets it; 0 when
// the book has no intro.
int introStopFrame(const ClipLibrary& library);

}  // namespace ebook::check
