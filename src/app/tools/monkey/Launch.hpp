#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/tools/monkey/Invariants.hpp"
#include "app/tools/monkey/TreeScan.hpp"
#include "app/tools/monkey/WatchedSound.hpp"

namespace ebook {

struct Book;
class ClipRegistry;
class SoundBackend;
class Stage;

// One launch of the book, from start-up until the pupil quits: its sound, its stage and the checks.
class Launch {
 public:
  Launch(const Book& book, const ClipRegistry& registry, SoundBackend& backend, Bounds bounds);
  ~Launch();
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  Stage& stage() { return *stage_; }
  const TreeScan& scan() const { return *scan_; }
  const Invariants& invariants() const { return *invariants_; }
  const WatchedSound& sound() const { return *sound_; }
  bool quitRequested() const;

  // After a step: lets the audio side catch up, reads the tree again, drains the debug log and the
  // recorded calls (a tool reads them; nobody here does), and checks every invariant.
  std::optional<std::string> afterStep();

 private:
  SoundBackend& backend_;
  std::unique_ptr<SoundSystem> inner_;
  std::unique_ptr<WatchedSound> sound_;
  BookContracts contracts_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Invariants> invariants_;
  std::unique_ptr<TreeScan> scan_;
  double serviced_ = 0;
};

}  // namespace ebook
