#pragma once

#include <cstdint>
#include <iosfwd>

#include "app/tools/monkey/Invariants.hpp"

namespace ebook {

struct Book;
class ClipRegistry;
class SoundBackend;

// Hours of a kiosk in virtual time: the diligent pupil laps the whole book again and again, every
// invariant is checked after every action, and what the session holds (nodes, listeners, timers,
// sounding channels) is counted at every lap's end and at every hour. It must not grow: every lap
// ends with the same counts as the first, and no hourly mark is above the first lap's peak.
class KioskRun {
 public:
  KioskRun(const Book& book, const ClipRegistry& registry, SoundBackend& backend, std::uint64_t seed)
      : book_(book), registry_(registry), backend_(backend), seed_(seed) {}
  // 0 when everything held, 1 after printing what grew or broke.
  int run(double hours, std::ostream& out);

 private:
  const Book& book_;
  const ClipRegistry& registry_;
  SoundBackend& backend_;
  std::uint64_t seed_;
};

}  // namespace ebook
