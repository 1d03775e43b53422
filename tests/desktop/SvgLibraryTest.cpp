#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "desktop/Picture.hpp"

namespace ebook {
namespace {

bool rsvgMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/librsvg-2.so") != std::string::npos) return true;
  return false;
}

// Taken as the test program starts, before any test has read a picture.
const bool kMappedAtStart = rsvgMapped();

TEST(SvgLibrary, IsLoadedWhenTheFirstSvgIsReadNotBefore) {
  ASSERT_FALSE(kMappedAtStart) << "librsvg is loaded with the program";
  // Under ctest each test has a process of its own; run by hand, an earlier test may have read an SVG.
  if (rsvgMapped()) GTEST_SKIP() << "an earlier test in this process read an SVG";
  std::string problem;
  EXPECT_EQ(Picture::read("GIF89a\x01\x00\x01\x00", PictureLimits{}, problem), nullptr);
  EXPECT_FALSE(rsvgMapped()) << "a picture that is no SVG loaded librsvg";
  const auto svg = Picture::read(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"/>)", PictureLimits{}, problem);
  ASSERT_TRUE(svg) << problem;
  EXPECT_EQ(svg->size().width, 40);
  EXPECT_TRUE(rsvgMapped());
}

}  // namespace
}  // namespace ebook
