#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/Clip.hpp"
#include "platform/RecordingSound.hpp"
#include "platform/Stage.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

// A book.yaml with a huge frame rate made the clock's frame period too small to move virtual time on,
// so the first advance never ended. The loader now refuses rates above 1000.
LoadResult loadWithFps(const std::string& fps) {
  const fs::path dir = fs::temp_directory_path() / ("fps-book-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "clips");
  std::ofstream(dir / "book.yaml") << "root: Root\nfps: " << fps << "\n";
  std::ofstream(dir / "clips/root.yaml") << "class: Root\nframes: 2\nautoplay: true\n";
  LoadResult r = loadBook(dir.string(), makeRegistry());
  fs::remove_all(dir);
  return r;
}

TEST(FrameRateLimit, RatesThatWouldStallTheClockAreRefused) {
  for (const char* fps : {"1e300", "1e6", "1000.5"}) {
    const LoadResult r = loadWithFps(fps);
    EXPECT_FALSE(r.book.has_value()) << fps;
    EXPECT_EQ(r.errors, std::vector<std::string>{"book.yaml:2:6: 'fps' is over the limit of 1000"}) << fps;
  }
}

TEST(FrameRateLimit, TheFastestAllowedRateStillAdvances) {
  const LoadResult r = loadWithFps("1000");
  ASSERT_TRUE(r.book.has_value());
  const ClipRegistry registry = makeRegistry();
  double now = 0;
  RecordingSound sound([&] { return now; });
  Stage stage(*r.book, registry, sound);
  Clip& root = stage.start();
  stage.advance(1001);
  EXPECT_DOUBLE_EQ(stage.now(), 1001);
  EXPECT_EQ(root.currentFrame(), 2);  // 1001 ticks of a two-frame loop from frame 1
}

}  // namespace
}  // namespace ebook
