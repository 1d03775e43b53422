/*
 * Reaches screens of the sample book by playing a headless session through the intro, the units
 * menu and the next button, with simulated time advanced between the steps. One loaded book and
 * registry serve every session opened here. The search for the busiest page uses the same route,
 * and its result is kept for the rest of the process.
 */
#include "SampleScreens.hpp"

#include <cstdlib>
#include <string>

#include "content/Registry.hpp"
#include "desktop/Screenshot.hpp"
#include "platform/Clip.hpp"

namespace bench {

const SampleBook& sample() {
  // EBOOK_BENCH_BOOK names a copy with its media made (desktop.sh makes one); else the repository's.
  const char* dir = std::getenv("EBOOK_BENCH_BOOK");
  // Loaded on the first call only, so a change to the environment variable after that has no
  // effect.
  static const SampleBook b{ebook::loadBook(dir ? std::string(dir) : std::string(EBOOK_SOURCE_DIR) + "/book").book,
                            ebook::makeRegistry()};
  return b;
}

std::unique_ptr<ebook::ScriptedSession> openAt(int unit, int page, ebook::SoundSystem* sound) {
  const SampleBook& b = sample();
  if (!b.book) return nullptr;
  auto s = sound ? std::make_unique<ebook::ScriptedSession>(*b.book, b.registry, *sound)
                 : std::make_unique<ebook::ScriptedSession>(*b.book, b.registry);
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
  const std::string nav = navigatorOf(*s, unit);
  if (nav.empty()) return nullptr;
  // The unit opens on page 1, so page 5 takes four clicks, each given time to settle.
  for (int p = 1; p < page; ++p) {
    s->click(nav + "/next_mc");
    s->advance(1500);
  }
  return s;
}

std::string navigatorOf(const ebook::ScriptedSession& s, int unit) {
  const auto paths = s.findClass("Unit" + std::to_string(unit) + "_A");
  return paths.empty() ? std::string() : paths.front();
}

namespace {

// Walks each unit until the next button is missing or a click leaves the navigator's frame
// unchanged, with 80 pages as the upper bound. On a tie the earlier page stays, and units that do
// not open are skipped; if none opens, the result keeps its zeros.
Busiest findBusiest() {
  Busiest best;
  for (int unit = 1; unit <= 4; ++unit) {
    auto s = openAt(unit, 1);
    if (!s) continue;
    const std::string nav = navigatorOf(*s, unit);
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

}  // namespace

const Busiest& busiest() {
  static const Busiest b = findBusiest();
  return b;
}

}  // namespace bench
