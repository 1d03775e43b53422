#include "platform/WorkThreads.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ebook {

std::size_t usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::max(1u, std::thread::hardware_concurrency());
  return std::size_t(std::max(1, CPU_COUNT(&set)));
}

void runOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::jthread> pool;  // joined on return
  for (std::size_t t = 1; t < std::min(threads, count); ++t) pool.emplace_back(take);
  take();
}

}  // namespace ebook
