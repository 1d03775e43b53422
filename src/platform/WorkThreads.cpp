#include "platform/WorkThreads.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ebook {

namespace {
constexpr std::size_t kMostThreads = 8;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page built without shared memory has no threads: the work runs on the caller's.
std::size_t workThreadCount() { return 1; }
#else
std::size_t workThreadCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const std::size_t processors = sched_getaffinity(0, sizeof set, &set) == 0 ? std::size_t(CPU_COUNT(&set))
                                                                            : std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(processors, 1, kMostThreads);
}
#endif

void runOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work) {
  runOnWorkers(count, threads, [&](std::size_t, std::size_t i) { work(i); });
}

void runOnWorkers(std::size_t count, std::size_t threads,
                  const std::function<void(std::size_t worker, std::size_t i)>& work) {
  std::atomic<std::size_t> next{0};
  const auto take = [&](std::size_t worker) {
    for (std::size_t i = next++; i < count; i = next++) work(worker, i);
  };
  // Joined however the caller's share ends. (The web build's C++ library has no std::jthread.)
  struct Pool {
    std::vector<std::thread> threads;
    ~Pool() {
      for (std::thread& thread : threads) thread.join();
    }
  } pool;
  for (std::size_t t = 1; t < std::min(threads, count); ++t) pool.threads.emplace_back(take, t);
  take(0);
}

}  // namespace ebook
