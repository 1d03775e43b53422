#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/tools/monkey/Invariants.hpp"

namespace ebook {

struct Book;
class ClipRegistry;
class SoundBackend;

// A seeded random pupil on the book, launch after launch, with every invariant checked after every
// step. Everything it does follows from the seed and the virtual clock, so a seed replays a run.
class MonkeyRun {
 public:
  MonkeyRun(const Book& book, const ClipRegistry& registry, SoundBackend& backend, std::uint64_t seed)
      : book_(book), registry_(registry), backend_(backend), seed_(seed) {}
  void setBounds(Bounds b) { bounds_ = b; }
  void setTrace(bool on) { trace_ = on; }
  // A line for the summary, asked for when the run has ended.
  void setReport(std::function<std::string()> report) { report_ = std::move(report); }

  // Runs `steps` steps; 0 when every check held, else 1 after printing the broken invariant, its step
  // and the seed.
  int run(std::uint64_t steps, std::ostream& out);

 private:
  void remember(std::string action, std::ostream& out);

  const Book& book_;
  const ClipRegistry& registry_;
  SoundBackend& backend_;
  std::uint64_t seed_;
  Bounds bounds_;
  bool trace_ = false;
  std::function<std::string()> report_;
  std::deque<std::string> recent_;
};

}  // namespace ebook
