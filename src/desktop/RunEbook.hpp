#pragma once

namespace ebook {

class ClipRegistry;

// The e-book program: finds the book folder beside the program, loads it (each error on its own line
// and exit code 2 when it is broken), opens the window and the sound, and runs the book until it
// quits (0). `firstFrame`, when given, is called once the first frame is on screen (start-up
// measurements).
int runEbook(const ClipRegistry& registry, void (*firstFrame)() = nullptr);

}  // namespace ebook
