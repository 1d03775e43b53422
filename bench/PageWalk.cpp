// Every page of every unit turned once, drawn at 1920x1080 as the window draws it, in bands of rows:
// the click, the frame right after it, the frames of the page settling, and what the window then
// draws ahead while the pupil reads (with --cold, nothing). Prints each turn's CPU time (the click and
// its first frame) and the median, for profiling page turns under callgrind, where the instruction
// counts of one walk say where the time goes whatever the machine's load.
// Usage: bench_page_walk [--cold] [UNIT]   (all units by default)
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BandBuffer.hpp"
#include "SampleScreens.hpp"
#include "desktop/CairoRenderer.hpp"
#include "platform/Clip.hpp"
#include "platform/Stage.hpp"

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kSettleMs = 1500;

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The click and its first frame; apart, so that callgrind can count it alone
// (--toggle-collect='*turnPage*').
[[gnu::noinline]] void turnPage(ebook::ScriptedSession& s, const std::string& next, ebook::CairoRenderer& renderer,
                                bench::BandBuffer& out) {
  s.click(next);
  renderer.render(out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool cold = argc > 1 && std::string(argv[1]) == "--cold";
  const int only = argc > 1 + int(cold) ? std::atoi(argv[1 + int(cold)]) : 0;
  bench::BandBuffer out(1920, 1080);
  std::vector<double> turns;
  for (int unit = 1; unit <= 4; ++unit) {
    if (only && unit != only) continue;
    auto s = bench::openAt(unit, 1);
    if (!s) {
      std::cerr << "unit " << unit << " does not open\n";
      return 1;
    }
    const std::string nav = bench::navigatorOf(*s, unit);
    ebook::CairoRenderer renderer(s->stage());
    renderer.render(out);
    while (!cold && renderer.prepareAhead()) {
    }
    for (int page = 2;; ++page) {
      ebook::Clip* clip = s->get(nav).asClip();
      if (clip->currentFrame() == clip->totalFrames()) break;
      const double start = cpuMs();
      turnPage(*s, nav + "/next_mc", renderer, out);
      turns.push_back(cpuMs() - start);
      std::cout << unit << '.' << page << ' ' << turns.back() << " ms\n";
      for (double t = 0; t < kSettleMs; t += kFrameMs) {
        s->advance(kFrameMs);
        renderer.render(out);
      }
      while (!cold && renderer.prepareAhead()) {
      }
    }
  }
  if (turns.empty()) return 1;
  std::nth_element(turns.begin(), turns.begin() + std::ptrdiff_t(turns.size() / 2), turns.end());
  std::cout << "median " << turns[turns.size() / 2] << " ms CPU over " << turns.size() << " turns\n";
  return 0;
}
