#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "desktop/CairoRenderer.hpp"
#include "desktop/NullMixer.hpp"
#include "desktop/PictureFiles.hpp"
#include "platform/ImageNode.hpp"
#include "platform/Stage.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

// A vertical black edge at x = 50 of a 100 x 100 drawing: black left, white right.
const char* kEdgeSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                       R"(<rect width="100" height="100" fill="#fff"/><rect width="50" height="100" fill="#000"/></svg>)";

// The book's pictures drawn by the renderer into windows of different sizes.
class PictureDrawing : public ::testing::Test {
 protected:
  PictureDrawing() {
    book_.dir = (fs::temp_directory_path() / ("picture-drawing-" + std::to_string(::getpid()))).string();
    fs::create_directories(book_.dir + "/art");
    stage_ = std::make_unique<Stage>(book_, registry_, sound_);
  }
  ~PictureDrawing() override {
    stage_.reset();
    fs::remove_all(book_.dir);
  }
  void place(const std::string& source, Rect box) { stage_->top().addChild(std::make_shared<ImageNode>(*stage_, ImageSpec{source, box})); }

  // The grey levels of one row of a w x h window, the stage fitted to it.
  std::vector<int> row(int w, int h, int y, int from, int to) {
    CairoRenderer renderer(*stage_);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    renderer.render(s);
    cairo_surface_flush(s);
    std::vector<int> out;
    const auto* line = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s));
    for (int x = from; x < to; ++x) out.push_back(int(line[x] & 0xff));
    cairo_surface_destroy(s);
    return out;
  }
  static int greys(const std::vector<int>& levels) {
    return int(std::count_if(levels.begin(), levels.end(), [](int v) { return v > 8 && v < 247; }));
  }

  Book book_;
  ClipRegistry registry_;
  NullMixer sound_;
  std::unique_ptr<Stage> stage_;
};

// Drawn as vectors at the window's scale: at twice the stage's size the edge is still one step from
// black to white, where the same picture as 100 pixels would be smeared over the doubled pixels.
TEST_F(PictureDrawing, AnSvgStaysSharpAtTwiceTheSize) {
  test::writeBytes(book_.dir + "/art/edge.svg", kEdgeSvg);
  {  // a photo of the same drawing and size, for comparison
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, 50, 100);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (book_.dir + "/art/edge.png").c_str());
    cairo_surface_destroy(s);
  }
  place("art/edge.svg", Rect::ofSize(100, 100, 100, 100));
  place("art/edge.png", Rect::ofSize(300, 100, 100, 100));
  const auto svg = row(2560, 1440, 300, 200, 400);
  const auto png = row(2560, 1440, 300, 600, 800);
  EXPECT_EQ(svg[99], 0);
  EXPECT_EQ(svg[100], 255);
  EXPECT_EQ(greys(svg), 0);
  EXPECT_GE(greys(png), 1) << "the photo, resampled, is soft: this is what the drawing avoids";
}

TEST_F(PictureDrawing, APhotoFillsItsBoxAtAnyWindowSize) {
  test::writeJpeg(book_.dir + "/art/photo.jpg", 1600, 1200, 30, 120, 220);
  place("art/photo.jpg", Rect::ofSize(100, 100, 400, 300));
  for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1280, 720}, std::pair{2560, 1440}}) {
    const double scale = w / 1280.0;
    const auto inside = row(w, h, int(250 * scale), int(110 * scale), int(490 * scale));
    for (int v : inside) EXPECT_NEAR(v, 220, 3) << w;
    const auto outside = row(w, h, int(250 * scale), int(510 * scale), int(520 * scale));
    for (int v : outside) EXPECT_EQ(v, 255) << w;
  }
}

}  // namespace
}  // namespace ebook
