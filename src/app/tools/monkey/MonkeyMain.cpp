// ebook-monkey BOOK_DIR --seed S --steps N [--trace]: a seeded random pupil on a book, headless, with
// every invariant of the book checked after every step. Exit 0 and `N steps, M checks, seed S` when
// all held; exit 1 with the broken invariant, its step and the seed (which replays it); 2 for bad use.
// --kiosk HOURS: instead, that many virtual hours of a pupil lapping the whole book, whose counts of
// nodes, listeners, timers and channels must stay flat.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "app/tools/monkey/KioskRun.hpp"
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
    std::cerr << "usage: ebook-monkey BOOK_DIR [--seed S] [--steps N | --kiosk HOURS] [--trace]\n";
    return 2;
  }
  const ebook::LoadResult loaded = ebook::loadBook(options->bookDir);
  if (!loaded.book) {
    for (const auto& e : loaded.errors) std::cerr << e << "\n";
    return 2;
  }
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  ebook::RecordingBackend backend;
  if (options->kioskHours > 0)
    return ebook::KioskRun(*loaded.book, registry, backend, options->seed).run(options->kioskHours, std::cout);
  ebook::MonkeyRun run(*loaded.book, registry, backend, options->seed);
  run.setTrace(options->trace);
  return run.run(options->steps, std::cout);
}
