// Drawing the sample book: a full redraw of its busiest screen at 1920x1080 (with warm and with cold
// caches) and frames of a hover tween on the units menu and on the busiest screen.
//
// Cold: each drawing is the first of a renderer and a text painter made for it (outside the timing),
// as the first drawing of a screen right after start-up: no text laid out, no text or shape mask, no
// picture decoded, and every Pango font map new, so that each font the screen uses is matched by
// fontconfig and loaded within the drawing. The painter's threads start as it is made and make their
// font maps (in the program: at start, off the window's thread); a drawing that comes before they
// are ready waits for them, within the timing. What stays warm from the drawings before is
// process-wide: fontconfig's configuration, the font files in memory and cairo's glyph images of
// fonts let go of lately. Nothing is drawn ahead.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "SampleScreens.hpp"
#include "desktop/CairoRenderer.hpp"
#include "platform/Stage.hpp"

namespace {

using bench::busiest;
using bench::openAt;

struct Output {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
  ~Output() { cairo_surface_destroy(surface); }
};

void FullRedraw(benchmark::State& state, bool warm) {
  const bench::Busiest& b = busiest();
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

// A button growing with its elastic hover tween: advance one 60 Hz step and draw what changed. On the
// units menu a unit button, on the busiest page the home button.
void TweenFrame(benchmark::State& state, bool busiestPage) {
  auto s = busiestPage ? openAt(busiest().unit, busiest().page) : openAt(0, 0);
  const std::string path = busiestPage ? "root/UnitsArea/Book_data0/home_btn" : "root/UnitsArea/index/btn0";
  if (!s || !s->find(path)) return state.SkipWithError("no such screen");
  ebook::Node& button = s->get(path);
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
BENCHMARK_CAPTURE(TweenFrame, units_menu_1080p, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TweenFrame, busiest_page_1080p, true)->Unit(benchmark::kMicrosecond);

}  // namespace
