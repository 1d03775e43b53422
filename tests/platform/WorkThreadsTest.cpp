/*
 * Checks that work shared among threads calls each index exactly once, that a worker number is not
 * used by two calls at the same time, and that the default thread count follows the processors the
 * calling thread may use. The shares cover no work, a single thread, and more threads than work.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/WorkThreads.hpp"

using namespace ebook;

namespace {

struct Share {
  std::size_t count;
  std::size_t threads;
};

class RunOnThreads : public testing::TestWithParam<Share> {};

TEST_P(RunOnThreads, CallsEachIndexOnce) {
  const Share s = GetParam();
  // The counters start at zero and are atomic because several threads may raise them at once.
  std::vector<std::atomic<int>> calls(s.count);
  runOnThreads(s.count, s.threads, [&](std::size_t i) { ++calls[i]; });
  for (std::size_t i = 0; i < s.count; ++i) EXPECT_EQ(calls[i], 1) << "index " << i;
}

// Each worker number is below the threads asked for and never runs two calls at once.
TEST_P(RunOnThreads, GivesEachCallAWorkerOfItsOwn) {
  const Share s = GetParam();
  std::vector<std::atomic<int>> calls(s.count), busy(std::max<std::size_t>(s.threads, 1));
  std::atomic<int> overlaps{0};
  runOnWorkers(s.count, s.threads, [&](std::size_t worker, std::size_t i) {
    ASSERT_LT(worker, s.threads);
    // The increment returns the value before it, so anything but 0 means another call with this
    // worker number is still running.
    if (busy[worker]++ != 0) ++overlaps;
    ++calls[i];
    --busy[worker];
  });
  EXPECT_EQ(overlaps, 0);
  for (std::size_t i = 0; i < s.count; ++i) EXPECT_EQ(calls[i], 1) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(WorkThreads, RunOnThreads,
                         testing::Values(Share{0, 4}, Share{1, 8}, Share{7, 1}, Share{100, 3}, Share{5, 64}));

// taskset narrows what the process may use; the count follows it, not the machine's processors.
TEST(WorkThreads, CountFollowsTheProcessorsTheThreadMayUse) {
  // The mask is saved to be put back at the end; otherwise later tests in this process would stay
  // confined to one processor.
  cpu_set_t was;
  ASSERT_EQ(sched_getaffinity(0, sizeof was, &was), 0);
  const std::size_t count = workThreadCount();
  EXPECT_GE(count, 1u);
  EXPECT_LE(count, std::size_t(CPU_COUNT(&was)));
  EXPECT_LE(count, 8u);
  // Processor 0 may be outside the allowed set, so the first allowed one is searched for; choosing
  // a forbidden one could make the call below fail.
  int first = 0;
  while (!CPU_ISSET(first, &was)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(workThreadCount(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof was, &was), 0);
}

}  // namespace
