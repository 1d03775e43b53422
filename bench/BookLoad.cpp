// The book loaded as the e-book loads it at start, then the first frame of its root built (no
// drawing): from the compiled form in a cache folder of its own, or from the YAML (the new form is
// written after the timing, as the e-book writes it beside its first frame). Prints the median
// wall and CPU time of the runs and the heap the loaded book holds, for comparing loaders and for
// profiling (perf record, callgrind) without the display's start-up around it.
// Usage: bench_book_load BOOK_DIR compiled|yaml [RUNS]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/CompiledBook.hpp"
#include "platform/ScriptedSession.hpp"

namespace {

namespace fs = std::filesystem;

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::size_t heapBytes() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: bench_book_load BOOK_DIR compiled|yaml [RUNS]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool fromYaml = std::string(argv[2]) == "yaml";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
  const fs::path cache = fs::temp_directory_path() / ("bench-book-load-" + std::to_string(::getpid())) / "book.bin";
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  std::vector<double> wall, cpu;
  std::size_t held = 0;
  for (int i = 0; i <= runs; ++i) {  // the first run makes the compiled form
    if (fromYaml) fs::remove(cache);
    std::ostringstream errors;
    const std::size_t before = heapBytes();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    ebook::CompiledLoad load = ebook::loadBookCompiledDeferred(dir, cache, registry, errors);
    const auto& book = load.book;
    if (!book) {
      std::cerr << errors.str();
      return 1;
    }
    ebook::ScriptedSession session(*book, registry);
    session.start();
    const double cpuEnd = cpuMs();
    const auto end = std::chrono::steady_clock::now();
    held = heapBytes() - before;
    if (load.writeForm) load.writeForm(*book);  // as the e-book does beside its first frame
    if (i == 0) continue;
    wall.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    cpu.push_back(cpuEnd - cpuStart);
  }
  fs::remove_all(cache.parent_path());
  std::cout << (fromYaml ? "yaml" : "compiled") << ": median " << median(wall) << " ms wall, " << median(cpu)
            << " ms CPU (" << runs << " runs); heap held by the book and its first frame "
            << double(held) / (1 << 20) << " MB\n";
  return 0;
}
