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

#include "app/tools/cli/CommandLine.hpp"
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

const ebook::cli::ToolSpec kSpec{
    "ebook-monkey",
    "BOOK_DIR [--seed S] [--steps N | --kiosk HOURS] [--mixer | --broken-media CORPUS] [--trace]",
    "A seeded random pupil on a book, headless, with every invariant checked after every step.\n"
    "Exit status: 0 all held, 1 an invariant broke (its step and seed replay it), 2 bad usage.",
    {{"seed", "S", "the random pupil's seed (1)"},
     {"steps", "N", "how many steps to take (10000)"},
     {"kiosk", "HOURS", "instead, lap the whole book for that many virtual hours; counts must stay flat"},
     {"mixer", "", "play through the desktop mixer on the book's own media"},
     {"broken-media", "CORPUS", "the desktop mixer on a scratch copy of the book whose every sound is broken"},
     {"trace", "", "print every step"}},
    {"BOOK_DIR"}};

std::optional<std::uint64_t> number(const std::string& text) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  try {
    std::size_t used = 0;
    const unsigned long long v = std::stoull(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::optional<Options> parse(ebook::cli::CommandLine& commandLine, int argc, char** argv) {
  const auto args = commandLine.parse(argc, argv);
  if (!args) return std::nullopt;
  Options o;
  o.bookDir = args->operands()[0];
  // A whole number at or above `least`, into `target`; false (after saying why) for anything else.
  auto wholeNumber = [&](const std::string& name, std::uint64_t least, auto& target) {
    const auto text = args->value(name);
    if (!text) return true;
    const auto v = number(*text);
    if (v && *v >= least) {
      target = decltype(+target)(*v);
      return true;
    }
    commandLine.refuse("--" + name + " takes a whole number" + (least > 0 ? " above 0" : "") + ", not '" + *text + "'");
    return false;
  };
  if (!wholeNumber("seed", 0, o.seed) || !wholeNumber("steps", 0, o.steps) || !wholeNumber("kiosk", 1, o.kioskHours))
    return std::nullopt;
  o.mixer = args->has("mixer");
  o.trace = args->has("trace");
  o.brokenMedia = args->value("broken-media").value_or("");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  ebook::cli::CommandLine commandLine(kSpec);
  const auto options = parse(commandLine, argc, argv);
  if (!options) return commandLine.exitCode();
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  const auto book = ebook::loadBookOrReport(options->bookDir, registry, std::cerr);
  if (!book) return 2;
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
