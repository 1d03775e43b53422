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
    const auto run = test::runBounded([&] {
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
  EXPECT_EQ(shown("art/p.png"), "nothing");
}

TEST_F(ImageCacheFolder, ALinkToAPictureOutsideTheBookDrawsNothing) {
  writePng(root_ / "outside.png", 4, 3);
  fs::create_symlink(root_ / "outside.png", book() / "art/p.png");
  EXPECT_EQ(shown("art/p.png"), "nothing");
}

TEST_F(ImageCacheFolder, ALinkToDevZeroDrawsNothing) {
  fs::create_symlink("/dev/zero", book() / "art/p.png");
  EXPECT_EQ(shown("art/p.png"), "nothing");
}

TEST_F(ImageCacheFolder, ALinkInsideTheBookIsFollowed) {
  writePng(book() / "art/real.png", 4, 3);
  fs::create_symlink("real.png", book() / "art/p.png");
  EXPECT_EQ(shown("art/p.png"), "shown");
}

}  // namespace
}  // namespace ebook
