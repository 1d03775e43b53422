/*
 * Tests which files ImageCache gives a picture for, and how its pixel and memory limits hold,
 * using real files on disk. Each test starts with an empty book folder inside a temporary root,
 * which leaves room beside the book for files outside it. Sources that could block or exhaust
 * memory are asked for through test::runOnThread, so that a hang fails one test instead of
 * stopping them all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "desktop/ImageCache.hpp"
#include "support/Bounded.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace ebook {
namespace {

class ImageCacheFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    root_ = fs::temp_directory_path() / ("image-cache-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(book() / "art");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path book() const { return root_ / "book"; }

  void writePng(const fs::path& file, int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
  }

  // Whether the cache gives a picture for `source`, asked in a child process with a deadline.
  std::string shown(const std::string& source) {
    // The cache lives and dies inside the run, and only a word comes back. A run that does not
    // finish gets its own answer, so a hang cannot pass for a refused picture.
    const auto run = test::runOnThread([&] {
      ImageCache cache(book().string());
      return std::string(cache.get(source) ? "shown" : "nothing");
    }, 20s);
    return run.finished ? run.output : "hung or crashed";
  }

  fs::path root_;
};

TEST_F(ImageCacheFolder, APictureInsideTheBookIsShown) {
  writePng(book() / "art/p.png", 4, 3);
  EXPECT_EQ(shown("art/p.png"), "shown");
}

TEST_F(ImageCacheFolder, AFifoNamedAsAPictureDrawsNothingAndDoesNotBlock) {
  ::mkfifo((book() / "art/p.png").c_str(), 0600);
  // Nothing writes to the FIFO, so an ordinary blocking open for reading would wait until the
  // deadline.
  EXPECT_EQ(shown("art/p.png"), "nothing");
}

TEST_F(ImageCacheFolder, ALinkToAPictureOutsideTheBookDrawsNothing) {
  writePng(root_ / "outside.png", 4, 3);
  fs::create_symlink(root_ / "outside.png", book() / "art/p.png");
  EXPECT_EQ(shown("art/p.png"), "nothing");
}

TEST_F(ImageCacheFolder, ALinkToDevZeroDrawsNothing) {
  // Reading /dev/zero never reaches an end, so a cache that read the whole file first would not
  // return.
  fs::create_symlink("/dev/zero", book() / "art/p.png");
  EXPECT_EQ(shown("art/p.png"), "nothing");
}

TEST_F(ImageCacheFolder, ALinkInsideTheBookIsFollowed) {
  writePng(book() / "art/real.png", 4, 3);
  // A relative target is resolved from the link's own folder, so this leads to art/real.png.
  fs::create_symlink("real.png", book() / "art/p.png");
  EXPECT_EQ(shown("art/p.png"), "shown");
}

// A small file that says it is 23000 x 23000 pixels (2 GB decoded) is refused from its header.
TEST_F(ImageCacheFolder, APictureDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
  writePng(book() / "art/p.png", 1, 1);
  std::string bytes;
  {
    std::ifstream in(book() / "art/p.png", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const char side[4] = {0, 0, 0x59, char(0xd8)};  // 23000, big-endian
  // A PNG has its width at byte 16 and its height at byte 20, after the 8-byte signature and the
  // header chunk's length and type.
  bytes.replace(16, 4, side, 4);
  bytes.replace(20, 4, side, 4);
  bytes.resize(2u << 20, '\0');
  std::ofstream(book() / "art/p.png", std::ios::binary) << bytes;
  const auto run = test::runOnThread([&] {
    ImageCache cache(book().string());
    return std::string(cache.get("art/p.png") ? "shown" : "nothing");
  }, 20s);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.output, "nothing");
  // In kilobytes, so 400 MB: far below the 2 GB that the decoded pixels would fill.
  EXPECT_LT(run.peakRssKb, 400 * 1024);
}

TEST_F(ImageCacheFolder, ThePixelBudgetDecidesWhatIsShown) {
  writePng(book() / "art/small.png", 10, 10);
  writePng(book() / "art/large.png", 10, 11);
  // The limit itself is allowed: 10 x 10 is exactly 100 pixels, 10 x 11 is 110.
  ImageCache cache(book().string(), PictureLimits{.maxPixels = 100});
  EXPECT_NE(cache.get("art/small.png"), nullptr);
  EXPECT_EQ(cache.get("art/large.png"), nullptr);
}

TEST_F(ImageCacheFolder, DecodedPicturesStayWithinTheMemoryBudget) {
  const std::size_t onePicture = 100 * 100 * 4;
  for (int i = 0; i < 5; ++i) writePng(book() / ("art/" + std::to_string(i) + ".png"), 100, 100);
  ImageCache cache(book().string(), PictureLimits{.maxDecodedBytes = 3 * onePicture});
  // Five pictures of 40,000 bytes share a budget of 120,000, so the second round asks again for
  // some that had to be dropped, and they must still be given.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 5; ++i) {
      EXPECT_NE(cache.get("art/" + std::to_string(i) + ".png"), nullptr);
      EXPECT_LE(cache.decodedBytes(), 3 * onePicture);
    }
  // Equality shows that the cache fills its budget with three pictures, not merely that it stays
  // below it.
  EXPECT_EQ(cache.decodedBytes(), 3 * onePicture);
}

}  // namespace
}  // namespace ebook
