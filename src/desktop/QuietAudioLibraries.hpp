#pragma once

namespace ebook {

// Keeps the system's audio libraries, and SDL's audio, from writing on standard error. ALSA reports
// every failed look for a sound card there, and a machine without one (or with one that comes later)
// is normal for the book. Holds the library loaded while it lives, so that SDL, which loads the same library, finds the
// silent handler in place.
class QuietAudioLibraries {
 public:
  QuietAudioLibraries();
  ~QuietAudioLibraries();
  QuietAudioLibraries(const QuietAudioLibraries&) = delete;
  QuietAudioLibraries& operator=(const QuietAudioLibraries&) = delete;

 private:
  void* alsa_ = nullptr;
};

}  // namespace ebook
