#pragma once

#include <cstddef>
#include <functional>

namespace ebook {

// The threads worth starting for the loader's work: one a processor the process may run on (its
// affinity, which taskset and a container's limits narrow; more threads than that only take turns,
// each with its share of the caches and of malloc's arenas), and at most 8, which is already more than
// a book of a few dozen files gains from.
std::size_t workThreadCount();

// Calls `work(i)` for each i below `count`, in rising order of start, on at most `threads` threads (the
// caller's among them); returns once every call has returned.
void runOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

// runOnThreads that also tells each call which of the threads runs it, `worker` below `threads`, so
// that each thread may keep what it reuses from call to call.
void runOnWorkers(std::size_t count, std::size_t threads,
                  const std::function<void(std::size_t worker, std::size_t i)>& work);

}  // namespace ebook
