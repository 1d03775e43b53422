/*
 * Lets a random pupil act for a number of steps, checking the invariants after each one, and
 * replaces the launch whenever the book quits. The pupil outlives the launches, so its random
 * sequence and page coverage run on across them. Totals are gathered from a launch before it is
 * dropped, and the summary is printed only when the whole run held.
 */
#include "app/tools/monkey/MonkeyRun.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

#include "app/tools/monkey/Launch.hpp"
#include "app/tools/monkey/RandomPupil.hpp"
#include "app/tools/monkey/WatchedSound.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {
constexpr std::size_t kRecentActions = 16;
}

// Tracing prints every action, while the queue keeps the last 16 for the failure report: adding a
// 17th drops the oldest.
void MonkeyRun::remember(std::string action, std::ostream& out) {
  if (trace_) out << action << "\n";
  recent_.push_back(std::move(action));
  if (recent_.size() > kRecentActions) recent_.pop_front();
}

int MonkeyRun::run(std::uint64_t steps, std::ostream& out) {
  RandomPupil pupil(seed_);
  auto launch = std::make_unique<Launch>(book_, registry_, backend_, bounds_);
  std::size_t checks = 0, launches = 1, exercises = 0, plays = 0;
  double virtualMs = 0;
  std::chrono::nanoseconds slowest{0}, playTime{0};
  // Must run once for each launch while it is still alive, because the counts live inside it.
  auto tally = [&] {
    checks += launch->invariants().checks();
    exercises += launch->invariants().exercisesSeen();
    plays += launch->sound().plays();
    slowest = std::max(slowest, launch->sound().slowestPlay());
    playTime += launch->sound().totalPlayTime();
    virtualMs += launch->stage().now();
  };
  std::uint64_t step = 0;
  // Reads `step` when called, so a failure right after start-up is reported as step 0.
  auto fail = [&](const std::string& what) {
    out << "invariant broken: " << what << "\n  at step " << step << " of " << steps << ", seed " << seed_
        << "\n  last actions:\n";
    for (const auto& a : recent_) out << "    " << a << "\n";
    return 1;
  };
  if (auto broken = launch->afterStep()) return fail(broken.value());
  for (step = 1; step <= steps; ++step) {
    remember(std::to_string(step) + ": " + pupil.act(launch->stage(), launch->scan()), out);
    if (launch->quitRequested()) {
      tally();
      // Dropped first so that the old session is gone before the new one opens the shared backend;
      // assignment alone would build the new one first.
      launch.reset();
      launch = std::make_unique<Launch>(book_, registry_, backend_, bounds_);
      pupil.relaunched();
      ++launches;
      remember("(quit; launched again)", out);
    }
    // After a quit this checks the new launch, whose scan the next action will use.
    if (auto broken = launch->afterStep()) return fail(broken.value());
    pupil.steering().notePage(launch->scan());
  }
  tally();
  const auto micros = [](std::chrono::nanoseconds t) { return std::to_string(t.count() / 1000) + " us"; };
  out << launches << " launches, " << int(virtualMs / 60000) << " virtual minutes, " << exercises
      << " exercise set-ups\n" << plays << " sounds played; play() took at most " << micros(slowest) << ", "
      << micros(plays ? playTime / long(plays) : playTime) << " on average (wall clock, for the report only)\n"
      << "pages seen: " << pupil.steering().coverage() << "\n";
  if (report_) out << report_() << "\n";
  out << steps << " steps, " << checks << " checks, seed " << seed_ << "\n";
  return 0;
}

}  // namespace ebook
