#include "platform/WorkThreads.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ebook {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page built without shared memory has no threads: the work runs on the caller's.
std::size_t usableProcessors() { return 1; }
#else
std::size_t usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::max(1u, std::thread::hardware_concurrency());
  return std::size_t(std::max(1, CPU_COUNT(&set)));
}
#endif

void runOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  // Joined however the caller's share ends. (The web build's C++ library has no std::jthread.)
  struct Pool {
    std::vector<std::thread> threads;
    ~Pool() {
      for (std::thread& thread : threads) thread.join();
    }
  } pool;
  for (std::size_t t = 1; t < std::min(threads, count); ++t) pool.threads.emplace_back(take);
  take();
}

}  // namespace ebook
