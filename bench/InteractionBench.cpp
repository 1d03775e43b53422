// From a pupil's click to its answer, in process: a click on next to the new page drawn at 1280x720,
// and a click on a read button to its narration's first samples mixed for the audio device. The
// window's blit and the device's own buffering come on top.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "SampleScreens.hpp"
#include "desktop/CairoRenderer.hpp"
#include "desktop/Mixer.hpp"
#include "platform/Clip.hpp"
#include "platform/Stage.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUnits = 4;
constexpr std::size_t kPeriod = 256;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Every page of every unit in turn, as a pupil first sees them: text caches fill as the walk goes, and
// a unit starts again from a fresh session and renderer. With `drawAhead`, what the turn brings is
// drawn ahead once the page has settled, as the window does; without, every page is a first sight.
void PageTurn(benchmark::State& state, bool drawAhead) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
  std::unique_ptr<ebook::ScriptedSession> s;
  std::unique_ptr<ebook::CairoRenderer> renderer;
  std::string nav;
  int unit = 0;
  std::vector<double> times, clicks;
  for (auto _ : state) {
    while (!s || s->get(nav).asClip()->currentFrame() == s->get(nav).asClip()->totalFrames()) {
      renderer.reset();
      unit = unit % kUnits + 1;
      s = bench::openAt(unit, 1);
      if (!s) return state.SkipWithError("the sample book does not open its units");
      nav = bench::navigatorOf(*s, unit);
      renderer = std::make_unique<ebook::CairoRenderer>(s->stage());
      renderer->render(out);
      while (drawAhead && renderer->prepareAhead()) {
      }
    }
    ebook::Node& next = s->get(nav + "/next_mc");
    const auto start = Clock::now();
    s->click(next);
    clicks.push_back(secondsSince(start));
    renderer->render(out);
    const double took = secondsSince(start);
    state.SetIterationTime(took);
    times.push_back(took);
    s->advance(1500);  // the page settles before the pupil turns again
    renderer->render(out);
    while (drawAhead && renderer->prepareAhead()) {
    }
  }
  state.counters["median_ms"] = median(times) * 1e3;
  state.counters["click_median_ms"] = median(clicks) * 1e3;
  renderer.reset();
  cairo_surface_destroy(out);
}
BENCHMARK_CAPTURE(PageTurn, first_sight, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(PageTurn, drawn_ahead, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Unit 1 page 1: its eight key-word buttons clicked in turn, each stopping the word before; to a
// channel sounding in the mixer (in-process; desktop.sh times the first non-zero sample written).
void ReadToChannelSounding(benchmark::State& state) {
  if (!bench::sample().book) return state.SkipWithError("the sample book does not load");
  ebook::Mixer mixer(bench::sample().book->dir);
  auto s = bench::openAt(1, 1, &mixer);
  const auto panels = s ? s->findClass("Symbol54copy37_UU_14") : std::vector<std::string>{};
  if (panels.empty()) return state.SkipWithError("no key words on unit 1 page 1");
  std::vector<float> period(2 * kPeriod);
  std::vector<double> times;
  int word = 0;
  for (auto _ : state) {
    ebook::Node& button = s->get(panels.front() + "/read" + std::to_string(word));
    const auto start = Clock::now();
    s->click(button);
    mixer.mix(period.data(), kPeriod);
    const double took = secondsSince(start);
    state.SetIterationTime(took);
    times.push_back(took);
    // The spoken words open with a little silence: a sounding channel is what counts.
    if (mixer.liveChannels() == 0) return state.SkipWithError("no narration: set EBOOK_BENCH_BOOK to a copy of the book with its media made");
    mixer.pump();
    s->advance(100);
    word = (word + 1) % 8;
  }
  state.counters["median_us"] = median(times) * 1e6;
}
BENCHMARK(ReadToChannelSounding)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
