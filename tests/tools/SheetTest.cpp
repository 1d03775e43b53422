/*
 * Runs the contact sheet program on the book in the source tree and judges it from outside: by its
 * exit code, its printed lines and the PNG files it leaves. The expected picture sizes are worked
 * out from the view counts the program prints, so the text and the picture must agree. The tests
 * are built only when EBOOK_SHEET_TOOL is defined, since that macro is also the path they run.
 */
#ifdef EBOOK_SHEET_TOOL
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/RunTool.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::runTool;
using test::splitLines;

const fs::path kBook = fs::path(EBOOK_SOURCE_DIR) / "book";

// Emptied first because the program treats files already in its output folder differently from new
// ones; leftovers of an earlier run could change the result.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(EBOOK_BINARY_DIR) / "tools-test" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Picture {
  int width = 0, height = 0;
  std::size_t distinctRows = 0;  // rows of the first small page unlike the row above: a page is drawn
};

Picture pictureAt(const fs::path& file) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  // Cairo returns a surface in an error state, not null, for a file it cannot read. The picture
  // then keeps its zero sizes, which fail the callers' comparisons, and destroying the surface is
  // still right.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows lie stride bytes apart, which may be more than four bytes times the width, so each row
    // is reached through the stride.
    const int stride = cairo_image_surface_get_stride(s);
    // The first small page lies at (16, 56), 320 x 180.
    for (int y = 57; y < 56 + 180 && y < p.height; ++y)
      if (std::memcmp(data + y * stride + 16 * 4, data + (y - 1) * stride + 16 * 4, 320 * 4) != 0) ++p.distinctRows;
  }
  cairo_surface_destroy(s);
  return p;
}

// "22 pages, 0 inner pages, 2 exercises ..." after the file's name: the number of small pages.
std::size_t viewsListed(const std::string& line) {
  // Reading starts after the colon and space; words between the numbers are read and dropped. The
  // line quoted above gives 22 + 0 + 2 = 24 views.
  std::istringstream in(line.substr(line.find(": ") + 2));
  std::size_t pages = 0, inner = 0, exercises = 0;
  std::string word;
  in >> pages >> word >> inner >> word >> word >> exercises;
  return pages + inner + exercises;
}

TEST(ContactSheet, DrawsEveryViewOfEachUnitOnOnePictureAGridOfSixAcross) {
  const fs::path out = scratch("sheet-all");
  const auto run = runTool({EBOOK_SHEET_TOOL, kBook.string(), out.string()}, out / "run");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const auto lines = splitLines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  for (unsigned unit = 1; unit <= 4; ++unit) {
    const fs::path file = out / ("unit" + std::to_string(unit) + ".png");
    const std::string& line = lines[unit - 1];
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(line.rfind(file.string() + ": ", 0), 0u) << line;
    EXPECT_TRUE(line.ends_with(" exercises with their correct overlay")) << line;
    const std::size_t views = viewsListed(line);
    EXPECT_GE(views, 10u) << line;
    const Picture p = pictureAt(file);
    // Adding 5 rounds the division up: 24 views fill 4 rows and 25 need 5. Four rows give a height
    // of 56 + 4 * 236 + 16 = 1016.
    const std::size_t rows = (views + 5) / 6;
    EXPECT_EQ(p.width, 16 + 6 * (320 + 16)) << file;
    EXPECT_EQ(p.height, int(56 + rows * (180 + 40 + 16) + 16)) << file << " " << views << " views";
    EXPECT_GT(p.distinctRows, 20u) << file;
  }
}

TEST(ContactSheet, AFileItDidNotMakeIsKeptAndListedAndItsOwnAreMadeAgain) {
  const fs::path out = scratch("sheet-kept");
  std::ofstream(out / "unit2.png") << "the publisher's own picture";
  // The first run uses a width of 100 so that the second, at the default 320, leaves sheets of a
  // visibly different size: 712 pixels across becomes 2032.
  const auto first = runTool({EBOOK_SHEET_TOOL, kBook.string(), out.string(), "--width", "100"}, out / "run");
  // The exit code is 1 because a file was kept, yet the other sheets are still made, as unit1.png
  // shows below.
  EXPECT_EQ(first.exitCode, 1) << first.out << first.err;
  EXPECT_NE(first.out.find((out / "unit2.png").string() + ": kept (not made by ebook-sheet)\n"), std::string::npos)
      << first.out;
  EXPECT_EQ(readAll(out / "unit2.png"), "the publisher's own picture");
  EXPECT_EQ(pictureAt(out / "unit1.png").width, 16 + 6 * (100 + 16));

  // Its own sheets are made again; an edited one is the publisher's from then on.
  std::ofstream(out / "unit3.png", std::ios::app) << "edited";
  // Read after the edit and before the second run, so it holds the exact bytes that must survive.
  const std::string unit3 = readAll(out / "unit3.png");
  const auto second = runTool({EBOOK_SHEET_TOOL, kBook.string(), out.string()}, out / "run");
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(pictureAt(out / "unit1.png").width, 16 + 6 * (320 + 16)) << "made again at the new width";
  EXPECT_EQ(readAll(out / "unit3.png"), unit3);
  EXPECT_NE(second.out.find((out / "unit3.png").string() + ": kept (not made by ebook-sheet)\n"), std::string::npos);
}

TEST(ContactSheet, TheWidthIsAWholeNumberOfPixelsInRange) {
  // 79 and 1281 lie just outside the range, and 320px shows that a good number with something
  // after it is refused too.
  for (const char* bad : {"79", "1281", "wide", "320px", "-320"}) {
    const auto run = runTool({EBOOK_SHEET_TOOL, kBook.string(), "out", "--width", bad}, scratch("sheet-width"));
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_EQ(run.err.rfind(std::string("ebook-sheet: --width takes a whole number from 80 to 1280, not '") + bad + "'", 0), 0u)
        << run.err;
  }
}

}  // namespace
}  // namespace ebook
#endif
