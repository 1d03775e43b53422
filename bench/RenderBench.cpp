// Drawing the sample book: a full redraw of its busiest screen at 1920x1080 (with warm and with cold
// text caches) and one frame of a hover tween on the units menu.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "content/Registry.hpp"
#include "desktop/CairoRenderer.hpp"
#include "desktop/Screenshot.hpp"
#include "platform/BookLoader.hpp"
#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"

namespace {

using ebook::ScriptedSession;

struct SampleBook {
  std::optional<ebook::Book> book;
  ebook::ClipRegistry registry = ebook::makeRegistry();
  SampleBook() { book = ebook::loadBook(std::string(EBOOK_SOURCE_DIR) + "/book").book; }
};

const SampleBook& sample() {
  static const SampleBook b;
  return b;
}

// unit 0: the units menu; otherwise that unit's page `page`.
std::unique_ptr<ScriptedSession> openAt(int unit, int page) {
  auto s = std::make_unique<ScriptedSession>(*sample().book, sample().registry);
  ebook::installTextMeasurer(s->stage());
  s->start();
  s->advance(9000);  // the intro shows its play button after about 7 s
  if (!s->find("root/IntroClip/play_btn")) return nullptr;
  s->click("root/IntroClip/play_btn");
  s->advance(2500);
  if (unit == 0) return s;
  const std::string button = "root/UnitsArea/index/btn" + std::to_string(unit - 1);
  if (!s->find(button)) return nullptr;
  s->press(button);
  s->advance(1500);
  const auto paths = s->findClass("Unit" + std::to_string(unit) + "_A");
  if (paths.empty()) return nullptr;
  for (int p = 1; p < page; ++p) {
    s->click(paths.front() + "/next_mc");
    s->advance(1500);
  }
  return s;
}

struct Busiest {
  int unit = 0, page = 0;
  std::size_t nodes = 0;
};

// The page of the book with the most nodes.
Busiest busiest() {
  Busiest best;
  for (int unit = 1; unit <= 4; ++unit) {
    auto s = openAt(unit, 1);
    if (!s) continue;
    const std::string nav = s->findClass("Unit" + std::to_string(unit) + "_A").front();
    for (int page = 1; page <= 80; ++page) {
      if (s->stage().nodeCount() > best.nodes) best = {unit, page, s->stage().nodeCount()};
      const int before = s->get(nav).asClip()->currentFrame();
      if (!s->find(nav + "/next_mc")) break;
      s->click(nav + "/next_mc");
      s->advance(1500);
      if (s->get(nav).asClip()->currentFrame() == before) break;
    }
  }
  return best;
}

struct Output {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
  ~Output() { cairo_surface_destroy(surface); }
};

void FullRedraw(benchmark::State& state, bool warm) {
  if (!sample().book) return state.SkipWithError("the sample book does not load");
  static const Busiest b = busiest();
  auto s = openAt(b.unit, b.page);
  if (!s) return state.SkipWithError("no unit page found");
  Output out;
  auto renderer = std::make_unique<ebook::CairoRenderer>(s->stage());
  renderer->render(out.surface);
  for (auto _ : state) {
    if (warm) {
      renderer->invalidate();
    } else {
      state.PauseTiming();
      renderer = std::make_unique<ebook::CairoRenderer>(s->stage());
      state.ResumeTiming();
    }
    renderer->render(out.surface);
  }
  state.counters["unit"] = b.unit;
  state.counters["page"] = b.page;
  state.counters["nodes"] = double(b.nodes);
}
BENCHMARK_CAPTURE(FullRedraw, busiest_page_1080p_warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedraw, busiest_page_1080p_cold_text, false)->Unit(benchmark::kMillisecond);

// A unit button growing with its elastic hover tween: advance one 60 Hz step and draw what changed.
void TweenFrame(benchmark::State& state) {
  if (!sample().book) return state.SkipWithError("the sample book does not load");
  auto s = openAt(0, 0);
  if (!s || !s->find("root/UnitsArea/index/btn0")) return state.SkipWithError("no units menu");
  ebook::Node& button = s->get("root/UnitsArea/index/btn0");
  Output out;
  ebook::CairoRenderer renderer(s->stage());
  renderer.render(out.surface);
  double drawnPixels = 0, frames = 0;
  for (auto _ : state) {
    if (!s->stage().tweens().running()) {
      state.PauseTiming();
      s->moveTo({2, 718});
      s->advance(100);
      renderer.render(out.surface);
      s->move(button);
      state.ResumeTiming();
    }
    s->advance(1000.0 / 60);
    for (const auto& r : renderer.render(out.surface)) drawnPixels += double(r.width) * r.height;
    ++frames;
  }
  state.counters["drawn_share"] = drawnPixels / frames / (1920.0 * 1080);
}
BENCHMARK(TweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
