#include <gtest/gtest.h>

#include <string>

#include "platform/DebugLog.hpp"

namespace ebook {
namespace {

// The desktop program never reads the debug log, so every line the book wrote stayed in memory for
// the life of the process: a kiosk left running grew without end. Only the newest lines are kept.
TEST(UnreadDebugLog, KeepsOnlyTheNewestLines) {
  DebugLog log;
  const std::size_t written = DebugLog::kKeep + 250;
  for (std::size_t i = 0; i < written; ++i) log.write("line " + std::to_string(i));
  const auto lines = log.take();
  ASSERT_EQ(lines.size(), DebugLog::kKeep);
  EXPECT_EQ(lines.front(), "line " + std::to_string(written - DebugLog::kKeep));
  EXPECT_EQ(lines.back(), "line " + std::to_string(written - 1));
  EXPECT_TRUE(log.take().empty());
}

TEST(UnreadDebugLog, ALogThatIsReadLosesNothing) {
  DebugLog log;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < DebugLog::kKeep; ++i) log.write(std::to_string(i));
    EXPECT_EQ(log.take().size(), DebugLog::kKeep);
  }
}

}  // namespace
}  // namespace ebook
