// Memory of the drawing side through a session: the sample book from the intro to the units menu and
// on to unit 2 page 13, drawn at 1920x1080 frame by frame as the window would, freed memory handed back
// once each screen settles. Prints, at each screen, the heap in use and held and the process's resident
// and peak resident memory.
#include <cairo.h>
#include <malloc.h>

#include <fstream>
#include <iostream>
#include <string>

#include "content/Registry.hpp"
#include "desktop/CairoRenderer.hpp"
#include "desktop/FreeMemory.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"

namespace {

constexpr double kFrameMs = 1000.0 / 60;

std::string statusField(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
  return "?";
}

void report(const std::string& screen) {
  const struct mallinfo2 m = mallinfo2();
  std::cout << screen << ": heap in use " << m.uordblks / 1024 << " kB, heap held " << (m.arena + m.hblkhd) / 1024
            << " kB, RSS" << statusField("VmRSS") << ", peak" << statusField("VmHWM") << '\n';
}

}  // namespace

int main() {
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  const auto book = ebook::loadBookOrReport(std::string(EBOOK_SOURCE_DIR) + "/book", registry, std::cerr);
  if (!book) return 2;
  ebook::returnFreeMemory();
  ebook::ScriptedSession s(*book, registry);
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
  {
    ebook::CairoRenderer renderer(s.stage());
    s.start();
    // Frames while the screen changes, then what the window does once it has settled.
    const auto run = [&](double ms) {
      for (double t = 0; t < ms; t += kFrameMs) {
        s.advance(kFrameMs);
        renderer.render(window);
      }
      ebook::returnFreeMemory();
    };
    report("loaded");
    run(9000);
    report("intro");
    s.click("root/IntroClip/play_btn");
    run(4000);
    report("units menu");
    s.press("root/UnitsArea/index/btn1");
    s.release();
    run(1500);
    const std::string next = s.findClass("Unit2_A").front() + "/next_mc";
    for (int page = 2; page <= 13; ++page) {
      s.click(next);
      run(1500);
    }
    report("unit 2 page 13");
  }
  cairo_surface_destroy(window);
  return 0;
}
