// While the pupil reads a page, the window draws ahead what next, back and the section tabs would
// bring: the turn then takes its layouts and masks ready, and looks exactly as it would without.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "desktop/CairoRenderer.hpp"
#include "desktop/ShapePainter.hpp"
#include "platform/BookLoader.hpp"
#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kSettleMs = 1500;

bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(a)) * std::size_t(cairo_image_surface_get_height(a));
  return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), bytes) == 0;
}

// The sample book on unit 1's first page, drawn by two renderers: one drawing ahead whenever the
// screen has settled, as the window does, and one never.
class DrawAheadTest : public ::testing::Test {
 protected:
  DrawAheadTest() {
    LoadResult r = loadBook(EBOOK_SOURCE_DIR "/book", registry_);
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    book_ = std::move(*r.book);
    session_ = std::make_unique<ScriptedSession>(book_, registry_);
    plain_ = std::make_unique<CairoRenderer>(session_->stage());
    ahead_ = std::make_unique<CairoRenderer>(session_->stage());
    session_->start();
    settle(9000);  // the intro shows its play button
    session_->click("root/IntroClip/play_btn");
    settle(2500);
    session_->press("root/UnitsArea/index/btn0");
    session_->release();
    settle(kSettleMs);
    const auto navigators = session_->findClass("Unit1_A");
    EXPECT_EQ(navigators.size(), 1u);
    nav_ = navigators.empty() ? "" : navigators.front();
  }
  ~DrawAheadTest() override {
    session_.reset();
    cairo_surface_destroy(plainOut_);
    cairo_surface_destroy(aheadOut_);
  }

  // Both draw what changed; true when their pixels are the same.
  bool draw() {
    plain_->render(plainOut_);
    ahead_->render(aheadOut_);
    return samePixels(plainOut_, aheadOut_);
  }

  // Frames until the screen stands still, then the drawing ahead.
  void settle(double ms) {
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      session_->advance(1000.0 / 60);
      draw();
    }
    while (ahead_->prepareAhead()) {
    }
  }

  Clip& navigator() { return *session_->get(nav_).asClip(); }

  ClipRegistry registry_ = makeRegistry();
  Book book_;
  std::unique_ptr<ScriptedSession> session_;
  std::unique_ptr<CairoRenderer> plain_, ahead_;
  cairo_surface_t* plainOut_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_surface_t* aheadOut_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  std::string nav_;
};

TEST_F(DrawAheadTest, TheUnitLooksAheadToNextBackAndTheSectionsFirstPages) {
  ASSERT_EQ(navigator().currentFrame(), 1);
  EXPECT_EQ(navigator().framesAhead(), (std::vector<int>{2, 7, 20}));
  navigator().showFrame(7);
  EXPECT_EQ(navigator().framesAhead(), (std::vector<int>{8, 6, 1, 20}));
  navigator().showFrame(22);
  EXPECT_EQ(navigator().framesAhead(), (std::vector<int>{21, 1, 7, 20}));
}

// Next, next, back, a tab: every frame of the turns the same with and without drawing ahead, and the
// turns' first frames making far fewer masks with it.
TEST_F(DrawAheadTest, APageDrawnAheadTurnsToTheSamePixelsWithFewerMasksMade) {
  for (const std::string control : {"next_mc", "next_mc", "back_mc", "btn2"}) {
    const std::size_t plainBefore = plain_->masksMade(), aheadBefore = ahead_->masksMade();
    const int was = navigator().currentFrame();
    session_->click(nav_ + "/" + control);
    ASSERT_NE(navigator().currentFrame(), was) << control << " did not turn the page";
    ASSERT_TRUE(draw()) << "the turn by " << control << " to page " << navigator().currentFrame() << " differs";
    const std::size_t plainMade = plain_->masksMade() - plainBefore, aheadMade = ahead_->masksMade() - aheadBefore;
    EXPECT_GT(plainMade, 10u) << "page " << navigator().currentFrame() << " makes few masks: nothing to spare";
    EXPECT_LT(aheadMade * 2, plainMade) << "page " << navigator().currentFrame();
    for (double t = 0; t < kSettleMs; t += 1000.0 / 60) {
      session_->advance(1000.0 / 60);
      ASSERT_TRUE(draw()) << "page " << navigator().currentFrame() << " settling";
    }
    while (ahead_->prepareAhead()) {
    }
  }
}

// Once everything ahead is drawn, nothing more is done until the screen changes.
TEST_F(DrawAheadTest, DrawingAheadEndsAndStartsAgainOnlyWithANewPage) {
  EXPECT_FALSE(ahead_->prepareAhead());
  const std::size_t made = ahead_->masksMade();
  session_->advance(5000);
  draw();
  EXPECT_FALSE(ahead_->prepareAhead());
  EXPECT_EQ(ahead_->masksMade(), made);
  session_->click(nav_ + "/next_mc");
  draw();
  EXPECT_TRUE(ahead_->prepareAhead());
}

ShapeSpec circle(double x, double y, double d) {
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Ellipse;
  s.points = {{x, y}, {x + d, y + d}};
  s.paint.fill = Color{0.2, 0.4, 0.8, 1};
  return s;
}

// Shapes drawn ahead fill the budget from what the screen shown no longer uses, never pushing out
// what it does use.
TEST(ShapesDrawnAhead, StayWithinTheBudgetAndKeepTheMasksOfTheScreenShown) {
  constexpr std::size_t kBudget = 64 * 1024;
  ShapePainter shapes;
  shapes.setMaskBudget(kBudget);
  shapes.setOutputSize(kWidth, kHeight);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(out);
  cairo_set_tolerance(cr, 0.3);
  const auto drawFrame = [&](const std::vector<ShapeSpec>& frame) {
    for (const ShapeSpec& s : frame) shapes.draw(cr, s, 1, true);
    shapes.endFrame();
  };
  std::vector<ShapeSpec> earlier, shown;
  for (int i = 0; i < 12; ++i) earlier.push_back(circle(10 + 50 * i, 10, 40.3));
  for (int i = 0; i < 4; ++i) shown.push_back(circle(10 + 50 * i, 300, 60.7));
  drawFrame(earlier);
  drawFrame(shown);
  const cairo_matrix_t identity{1, 0, 0, 1, 0, 0};
  int prepared = 0;
  for (int i = 0; i < 200 && shapes.prepare(circle(10 + 5 * i, 500.5, 50.1), identity, 0.3); ++i) ++prepared;
  EXPECT_GT(prepared, 12) << "the masks of the earlier frame made no room";
  EXPECT_LT(prepared, 200) << "the budget never ran out";
  EXPECT_LE(shapes.maskBytes(), kBudget + 8 * 1024);  // one mask past the line at most
  const std::size_t made = shapes.masksMade();
  drawFrame(shown);
  EXPECT_EQ(shapes.masksMade(), made) << "the screen shown lost masks to shapes drawn ahead";
  drawFrame({circle(10, 500.5, 50.1)});
  EXPECT_EQ(shapes.masksMade(), made) << "a shape drawn ahead was made again";
  cairo_destroy(cr);
  cairo_surface_destroy(out);
}

}  // namespace
}  // namespace ebook
