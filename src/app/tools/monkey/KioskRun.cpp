/*
 * Drives one launch with a kiosk pupil until the virtual clock reaches the asked hours. After an
 * action the launch checks its invariants, then one census of the stage feeds the peak, the lap
 * comparison and the hourly mark. The first failure ends the run with 1, printed with its step,
 * virtual time and seed.
 */
#include "app/tools/monkey/KioskRun.hpp"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <vector>

#include "app/tools/monkey/Census.hpp"
#include "app/tools/monkey/KioskPupil.hpp"
#include "app/tools/monkey/Launch.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

constexpr double kHourMs = 3600.0 * 1000;
constexpr std::size_t kMinLaps = 3;

// Resident memory of this process in kB, for the report only: allocators keep freed memory.
long residentKb() {
  std::ifstream in("/proc/self/statm");
  // The first field is read only to reach the second. If the file can't be read, both stay 0 and
  // the report says 0 kB.
  long pages = 0, resident = 0;
  in >> pages >> resident;
  // Counts 4 kB to a page: 2560 resident pages give 10240.
  return resident * 4;
}

// Whole minutes, rounded down: 3,930,000 ms is 65 minutes, shown as 1h05.
std::string clock(double ms) {
  const int minutes = int(ms / 60000);
  return std::to_string(minutes / 60) + "h" + (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60);
}

// Taken field by field, so the result can mix counts from different steps.
Census highest(const Census& a, const Census& b) {
  return {std::max(a.nodes, b.nodes), std::max(a.listeners, b.listeners), std::max(a.timers, b.timers),
          std::max(a.channels, b.channels)};
}

}  // namespace

int KioskRun::run(double hours, std::ostream& out) {
  Launch launch(book_, registry_, backend_, Bounds{});
  KioskPupil pupil(seed_);
  Stage& stage = launch.stage();
  std::vector<Census> laps;
  Census peak;
  std::uint64_t steps = 0;
  double nextHour = kHourMs;
  auto fail = [&](const std::string& what) {
    out << "kiosk broken: " << what << "\n  at step " << steps << ", " << clock(stage.now()) << " in, seed " << seed_ << "\n";
    return 1;
  };
  if (auto broken = launch.afterStep()) return fail(*broken);
  while (stage.now() < hours * kHourMs) {
    ++steps;
    const std::string did = pupil.act(stage, launch.scan());
    // Quitting is a failure here, as this run never launches the book again.
    if (launch.quitRequested()) return fail("the book quit after: " + did);
    if (auto broken = launch.afterStep()) return fail(*broken + " after: " + did);
    const Census now = Census::of(stage);
    // Gathered until the second lap has ended, the step that ends it included.
    if (laps.size() < 2) peak = highest(peak, now);
    if (pupil.lapEnded()) {
      laps.push_back(now);
      out << "lap " << laps.size() << " ends at " << clock(stage.now()) << ": " << now.str() << ", " << residentKb()
          << " kB resident\n";
      // The first lap is compared with itself, so the comparison starts to tell something at the
      // second.
      if (!(now == laps.front())) return fail("lap " + std::to_string(laps.size()) + " ends with " + now.str() +
                                              ", the first with " + laps.front().str());
    }
    if (stage.now() >= nextHour) {
      out << "hour " << int(nextHour / kHourMs) << ": " << now.str() << "\n";
      nextHour += kHourMs;
      // Tested only once the peak has stopped moving; channels take no part.
      if (laps.size() >= 2 && (now.nodes > peak.nodes || now.listeners > peak.listeners || now.timers > peak.timers))
        return fail("hourly count " + now.str() + " is above the first lap's peak " + peak.str());
    }
  }
  if (laps.size() < kMinLaps) return fail("only " + std::to_string(laps.size()) + " laps in " + clock(stage.now()));
  out << laps.size() << " laps in " << clock(stage.now()) << ", each ending with " << laps.front().str()
      << "; first lap's peak " << peak.str() << "\n";
  out << steps << " steps, " << launch.invariants().checks() << " checks, seed " << seed_ << "\n";
  return 0;
}

}  // namespace ebook
