#pragma once

namespace ebook {

// With EBOOK_TRACE set in the environment, the window's loop and the renderer write a line
// "T SECONDS STEP" (the monotonic clock, to the microsecond) to the standard error at each step of
// a frame: to see where the time of a click until the screen changes goes, in a release build.
// bench/turn-trace.sh puts these beside the times its X client clicks and sees the screen change.
// Without the variable it costs one test of a flag read once.
void traceStep(const char* step);

}  // namespace ebook
