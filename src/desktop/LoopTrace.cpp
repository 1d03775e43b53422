/*
 * Prints a timed line per call if the variable was set, even to nothing, at the first call.
 */
#include "desktop/LoopTrace.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace ebook {

void traceStep(const char* step) {
  static const bool wanted = std::getenv("EBOOK_TRACE") != nullptr;
  if (!wanted) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  std::fprintf(stderr, "T %ld.%06ld %s\n", long(t.tv_sec), long(t.tv_nsec / 1000), step);
}

}  // namespace ebook
