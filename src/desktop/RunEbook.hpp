#pragma once

namespace ebook {

class ClipRegistry;

// The e-book program: finds the book folder beside the program, loads it (each error on its own line
// and exit code 2 when it is broken), opens the window and the sound, and runs the book until it
// quits (0). `untilFirstFrame` returns once the first frame is on screen, for start-up measurements.
int runEbook(const ClipRegistry& registry, bool untilFirstFrame = false);

}  // namespace ebook
