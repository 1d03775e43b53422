/*
 * Checks that texts laid out on several threads give the same pixels as on one, and that the work
 * is shared out and not repeated. The fixture's constructor fills a stage with nodes, which the
 * tests then only read. One test draws through a whole CairoRenderer and compares surfaces; the
 * other drives a TextPainter directly with the texts ShownGraphics collects from the same tree,
 * and counts threads and masks.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "desktop/CairoRenderer.hpp"
#include "desktop/NullMixer.hpp"
#include "desktop/ShownGraphics.hpp"
#include "desktop/TextPainter.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

Color rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }

// A page of texts of several fonts (a wrapped paragraph, a bold title, a word highlighted on a
// rounded band, a turned caption, an input field) and a few curved shapes, on a 1280 x 720 stage.
class FirstSightsTest : public ::testing::Test {
 protected:
  FirstSightsTest() : stage_(book_, registry_, sound_) {
    shape(ShapeSpec::Kind::Rect, {{40, 40}, {1240, 680}}, 24, rgb(240, 248, 255));
    shape(ShapeSpec::Kind::Ellipse, {{900, 80}, {1160, 260}}, 0, rgb(250, 200, 60));
    text("The water cycle", {80, 60}, 52, true, rgb(31, 111, 178));
    TextSpec paragraph = spec("Water falls as rain, runs into rivers and the sea, rises again as vapour and "
                              "makes clouds that bring more rain.", {80, 160}, 26, false, rgb(23, 50, 77));
    paragraph.style.wrapWidth = 520;
    paragraph.style.lineSpacing = 1.3;
    add(paragraph);
    // Added before the word it highlights, so that the word is drawn over the band.
    shape(ShapeSpec::Kind::Rect, {{76, 400}, {236, 444}}, 10, rgb(255, 214, 102));
    text("evaporation", {84, 404}, 28, true, rgb(23, 50, 77));
    text("rises", {250, 404}, 28, false, rgb(23, 50, 77));
    TextSpec field = spec("ice", {700, 400}, 24, false, rgb(0, 0, 0));
    field.input = true;
    field.style.wrapWidth = 180;
    field.height = 40;
    field.boxFill = rgb(255, 255, 230);
    add(field);
    // The angle is set on the node, not in its spec. This is one of the two texts the mask count
    // in the last test leaves out.
    add(spec("turned caption", {700, 520}, 22, false, rgb(80, 40, 20)))->setRotation(-12);
  }

  static TextSpec spec(std::string value, Point at, double size, bool bold, Color color) {
    TextSpec s;
    s.value = std::move(value);
    s.origin = at;
    s.style.size = size;
    s.style.bold = bold;
    s.style.color = color;
    return s;
  }
  std::shared_ptr<TextField> add(TextSpec s) {
    auto n = std::make_shared<TextField>(stage_, std::move(s));
    stage_.top().addChild(n);
    return n;
  }
  void text(std::string value, Point at, double size, bool bold, Color color) { add(spec(std::move(value), at, size, bold, color)); }
  // `points` holds two opposite corners, for an ellipse those of the box around it: {900, 80} and
  // {1160, 260} make one 260 wide and 180 high.
  void shape(ShapeSpec::Kind kind, std::vector<Point> points, double radius, Color fill) {
    ShapeSpec s;
    s.kind = kind;
    s.points = std::move(points);
    s.radius = radius;
    s.paint.fill = fill;
    s.paint.stroke = rgb(20, 60, 140);
    s.paint.strokeWidth = 2;
    stage_.top().addChild(std::make_shared<ShapeNode>(stage_, s));
  }

  // The page drawn whole at 1920 x 1080 by a new renderer laying its texts out on `contexts` contexts.
  cairo_surface_t* drawn(std::size_t contexts) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
    // The renderer and painter are new for each call, so no layout or mask from an earlier drawing
    // can stand in for one made on `contexts` contexts. The caller destroys the surface returned.
    CairoRenderer(stage_, std::make_shared<TextPainter>(contexts)).render(s);
    cairo_surface_flush(s);
    return s;
  }
  static bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    const int rows = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
    return rows == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), std::size_t(rows) * stride) == 0;
  }

  Book book_;
  ClipRegistry registry_;
  NullMixer sound_;
  // Constructed from the three members above, so it has to stay declared after them.
  Stage stage_;
};

TEST_F(FirstSightsTest, TextsLaidOutOnThreadsLookAsLaidOutOnTheCallersThread) {
  cairo_surface_t* alone = drawn(1);
  for (const std::size_t contexts : {2, 4}) {
    cairo_surface_t* threaded = drawn(contexts);
    EXPECT_TRUE(samePixels(alone, threaded)) << contexts << " contexts";
    cairo_surface_destroy(threaded);
  }
  cairo_surface_destroy(alone);
}

TEST_F(FirstSightsTest, EachContextWorksOnItsOwnThreadAndLaysOutEveryNewText) {
  TextPainter painter(3);
  painter.setOutputSize(1920, 1080);
  // The scale that fits the stage to the output size set above: 1920 / 1280 and 1080 / 720 are
  // both 1.5.
  const ShownGraphics shown = ShownGraphics::of(stage_.top(), Matrix{1.5, 0, 0, 1.5, 0, 0});
  ASSERT_FALSE(painter.laidOut(shown.texts));
  std::mutex m;
  std::set<std::thread::id> threads;
  // The callback runs on the threads doing the layout, perhaps at the same moment, hence the lock.
  // The set keeps each id once, so three entries mean three different threads, the caller's among
  // them.
  painter.layOutFirstSights(shown.texts, [&] {
    std::lock_guard lock(m);
    threads.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
  EXPECT_TRUE(painter.laidOut(shown.texts));
  const std::size_t masks = painter.masksMade();
  // Of the fixture's six texts, four are expected to get a mask.
  EXPECT_EQ(masks, shown.texts.size() - 2) << "a mask for each text but the field and the turned one";
  painter.layOutFirstSights(shown.texts, {});
  EXPECT_EQ(painter.masksMade(), masks) << "nothing made twice";
}

}  // namespace
}  // namespace ebook
