// ebook-monkey BOOK_DIR --seed S --steps N [--trace]: a seeded random pupil on a book, headless, with
// every invariant of the book checked after every step. Exit 0 and `N steps, M checks, seed S` when
// all held; exit 1 with the broken invariant, its step and the seed (which replays it); 2 for bad use.
// --kiosk HOURS: instead, that many virtual hours of a pupil lapping the whole book, whose counts of
// nodes, listeners, timers and channels must stay flat.
// --mixer: sounds go to the desktop mixer on the book's own media instead of the recording backend.
// --broken-media CORPUS: the desktop mixer on a scratch copy of the book whose every sound is broken.
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/tools/monkey/BrokenMedia.hpp"
#include "app/tools/monkey/KioskRun.hpp"
#include "app/tools/monkey/MixerBackend.hpp"
#include "app/tools/monkey/MonkeyRun.hpp"
#include "app/tools/monkey/RecordingBackend.hpp"
#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"

namespace {

struct Options {
  std::string bookDir;
  std::uint64_t seed = 1;
  std::uint64_t steps = 10000;
  bool trace = false;
  double kioskHours = 0;
  bool mixer = false;
  std::string brokenMedia;
};

std::optional<std::uint64_t> number(const std::string& text) {
  try {
    std::size_t used = 0;
    const unsigned long long v = std::stoull(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((arg == "--seed" || arg == "--steps") && hasValue) {
      auto v = number(argv[++i]);
      if (!v) return std::nullopt;
      (arg == "--seed" ? o.seed : o.steps) = *v;
    } else if (arg == "--kiosk" && hasValue) {
      auto v = number(argv[++i]);
      if (!v || *v == 0) return std::nullopt;
      o.kioskHours = double(*v);
    } else if (arg == "--mixer") {
      o.mixer = true;
    } else if (arg == "--broken-media" && hasValue) {
      o.brokenMedia = argv[++i];
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (o.bookDir.empty() && !arg.starts_with("--")) {
      o.bookDir = arg;
    } else {
      return std::nullopt;
    }
  }
  if (o.bookDir.empty()) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: ebook-monkey BOOK_DIR [--seed S] [--steps N | --kiosk HOURS] [--mixer | --broken-media CORPUS]"
                 " [--trace]\n";
    return 2;
  }
  const auto book = ebook::loadBookOrReport(options->bookDir, std::cerr);
  if (!book) return 2;
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  ebook::RecordingBackend recording;
  ebook::SoundBackend* backend = &recording;
#ifdef EBOOK_MONKEY_MIXER
  std::unique_ptr<ebook::BrokenMedia> broken;
  if (!options->brokenMedia.empty())
    broken = std::make_unique<ebook::BrokenMedia>(options->bookDir, options->brokenMedia);
  ebook::MixerBackend mixer(broken ? broken->dir().string() : options->bookDir, broken.get());
  if (options->mixer || broken) backend = &mixer;
#else
  if (options->mixer || !options->brokenMedia.empty()) {
    std::cerr << "this build has no desktop mixer\n";
    return 2;
  }
#endif
  if (options->kioskHours > 0)
    return ebook::KioskRun(*book, registry, *backend, options->seed).run(options->kioskHours, std::cout);
  ebook::MonkeyRun run(*book, registry, *backend, options->seed);
  run.setTrace(options->trace);
#ifdef EBOOK_MONKEY_MIXER
  if (broken) run.setReport([&] { return "broken media handed out: " + broken->summary(); });
#endif
  return run.run(options->steps, std::cout);
}
