/*
 * Draws small trees of nodes with CairoRenderer into image surfaces and checks the pixels. Some
 * tests compare single pixels with values worked out by hand. Others compare the whole picture
 * with a second drawing: by a renderer that has not drawn before, by cairo calls made straight
 * from the shape's specification, or by a renderer that paints hidden pixels too. The fixture
 * keeps one renderer and one surface from frame to frame, so a second render draws only what
 * changed over the first, and comparing it with a fresh one finds stale pixels and masks that were
 * wrongly reused.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "desktop/CairoRenderer.hpp"
#include "desktop/CopiedBands.hpp"
#include "platform/Easing.hpp"
#include "platform/FitTransform.hpp"
#include "desktop/NullMixer.hpp"
#include "desktop/Screenshot.hpp"
#include "platform/ImageNode.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

// A colour in 0-255 without alpha, as the output surfaces are opaque RGB24.
struct Pixel {
  int r, g, b;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Lets GoogleTest print a pixel as (r,g,b) when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Pixel& p) { return o << "(" << p.r << "," << p.g << "," << p.b << ")"; }

// Flushes first so that pending drawing is in memory, then reads a 32-bit pixel in the machine's
// byte order. The top byte is dropped: it is unused in RGB24. The coordinates are not checked and
// must lie on the surface.
Pixel pixelOf(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Channels are given in 0-255, alpha in 0-1.
Color rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// A rectangle (rounded or not) or a polygon drawn straight with cairo in its own space, filled and
// stroked as its paint says: what the renderer's kept masks and pieces are compared with.
void drawStraight(cairo_t* cr, const ShapeSpec& s) {
  if (s.kind == ShapeSpec::Kind::Rect) {
    // The two points are taken as the top left and the bottom right corner.
    const double r = s.radius, x0 = s.points[0].x, y0 = s.points[0].y, x1 = s.points[1].x, y1 = s.points[1].y;
    if (r > 0) {
      // Starts without a current point, as cairo_arc would otherwise draw a line from the old one
      // to the first corner. The four arcs run clockwise from the top right, and cairo joins each
      // to the next with a straight edge.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
      cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
      cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
      cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
    } else {
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    }
  } else {
    for (std::size_t i = 0; i < s.points.size(); ++i)
      (i == 0 ? cairo_move_to : cairo_line_to)(cr, s.points[i].x, s.points[i].y);
    cairo_close_path(cr);
  }
  // The fill is read without a check, so shapes passed here must have one; only the stroke is
  // optional.
  const Color& fill = *s.paint.fill;
  cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a);
  // Keeps the path, because the stroke below follows the same outline. The stroke is painted
  // second and so covers the inner half of its width over the fill.
  cairo_fill_preserve(cr);
  if (s.paint.stroke) {
    cairo_set_source_rgba(cr, s.paint.stroke->r, s.paint.stroke->g, s.paint.stroke->b, s.paint.stroke->a);
    cairo_set_line_width(cr, s.paint.strokeWidth);
    cairo_stroke(cr);
  }
  // A shape without a stroke still has its path at this point; left there, it would be filled
  // again with the next shape.
  cairo_new_path(cr);
}

// A stage of 1280 x 720 with nodes added by hand, drawn into an output surface.
class RendererTest : public ::testing::Test {
 protected:
  // The art folder has to exist before writeImage is called, as cairo does not create folders.
  RendererTest() {
    book_.dir = (fs::temp_directory_path() / ("renderer-test-" + std::to_string(::getpid()))).string();
    fs::create_directories(book_.dir + "/art");
    stage_ = std::make_unique<Stage>(book_, registry_, sound_);
    renderer_ = std::make_unique<CairoRenderer>(*stage_);
  }
  ~RendererTest() override {
    if (surface_) cairo_surface_destroy(surface_);
    stage_.reset();
    fs::remove_all(book_.dir);
  }

  std::shared_ptr<Node> container(Node& parent) {
    auto n = std::make_shared<Node>(*stage_, NodeKind::Container);
    parent.addChild(n);
    return n;
  }
  std::shared_ptr<ShapeNode> rect(Node& parent, double x, double y, double w, double h, Color fill) {
    ShapeSpec s;
    s.kind = ShapeSpec::Kind::Rect;
    // A Rect is given by two opposite corners, not by a corner and a size.
    s.points = {{x, y}, {x + w, y + h}};
    s.paint.fill = fill;
    auto n = std::make_shared<ShapeNode>(*stage_, s);
    parent.addChild(n);
    return n;
  }
  // A shape in the tests' translucent green, edged in blue when `stroked`, on the top layer: what the
  // kept masks and pieces are compared with shapes drawn straight by.
  std::shared_ptr<ShapeNode> greenShape(ShapeSpec::Kind kind, std::vector<Point> points, double radius, bool stroked,
                                        double alpha, double strokeWidth) {
    ShapeSpec s;
    s.kind = kind;
    s.points = std::move(points);
    s.radius = radius;
    s.paint.fill = rgb(60, 160, 90, alpha);
    if (stroked) s.paint.stroke = rgb(20, 60, 140);
    s.paint.strokeWidth = strokeWidth;
    auto n = std::make_shared<ShapeNode>(*stage_, s);
    top().addChild(n);
    return n;
  }
  std::shared_ptr<TextField> text(Node& parent, TextSpec spec) {
    auto n = std::make_shared<TextField>(*stage_, std::move(spec));
    parent.addChild(n);
    return n;
  }
  Node& top() { return stage_->top(); }

  // Renders into a fresh surface of w x h (or again into the same one).
  void render(int w = 1280, int h = 720) {
    // A surface of the same size is kept with its pixels, so the next frame is drawn over the last
    // one and what the renderer leaves out stays visible. Tests of partial redraws depend on this.
    // A new size starts on a new surface.
    if (!surface_ || cairo_image_surface_get_width(surface_) != w || cairo_image_surface_get_height(surface_) != h) {
      if (surface_) cairo_surface_destroy(surface_);
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    }
    // The rectangles the renderer says it drew, in pixels of the output; drawnArea adds them up.
    drawn_ = renderer_->render(surface_);
  }
  Pixel pixel(int x, int y) const { return pixelOf(surface_, x, y); }
  // A full drawing of the current tree by a renderer that has never drawn before.
  cairo_surface_t* freshRender() {
    // Takes its size from surface_, so render() must have been called before. The caller destroys
    // the surface it gets.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface_),
                                                    cairo_image_surface_get_height(surface_));
    CairoRenderer(*stage_).render(s);
    return s;
  }
  // Walks the width and height of `a`, so `b` must be at least as large.
  static int differingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    int n = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
      for (int x = 0; x < cairo_image_surface_get_width(a); ++x) n += !(pixelOf(a, x, y) == pixelOf(b, x, y));
    return n;
  }
  long drawnArea() const {
    long a = 0;
    // Adds the rectangles one by one, so pixels covered by two of them would count twice.
    for (const auto& r : drawn_) a += long(r.width) * r.height;
    return a;
  }
  void writeImage(const std::string& rel, int w, int h, Color c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (book_.dir + "/" + rel).c_str());
    cairo_surface_destroy(s);
  }

  // These three are declared before stage_, which is built from them, so they are destroyed after
  // it.
  Book book_;
  ClipRegistry registry_;
  NullMixer sound_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<CairoRenderer> renderer_;
  cairo_surface_t* surface_ = nullptr;
  std::vector<cairo_rectangle_int_t> drawn_;
};

const Pixel kWhite{255, 255, 255};
const Pixel kBlack{0, 0, 0};

// --- colour adjustment -------------------------------------------------------------------------

struct BrightnessCase {
  double brightness;
  Color color;
  // Draws the colour as a PNG stretched over the box instead of as a filled rectangle, since
  // images and shapes have to be adjusted alike.
  bool image;
};

class BrightnessTest : public RendererTest, public ::testing::WithParamInterface<BrightnessCase> {};

TEST_P(BrightnessTest, ScalesEveryChannelOfTheSubtreeAndKeepsAlpha) {
  const BrightnessCase c = GetParam();
  auto group = container(top());
  auto inner = container(*group);  // the adjustment reaches grandchildren
  if (c.image) {
    writeImage("art/patch.png", 10, 10, c.color);
    ImageSpec spec{"art/patch.png", Rect::ofSize(100, 100, 200, 200)};
    inner->addChild(std::make_shared<ImageNode>(*stage_, spec));
  } else {
    rect(*inner, 100, 100, 200, 200, c.color);
  }
  group->setColorAdjust({c.brightness});
  render();
  const double k = 1 + c.brightness;
  // The channel is scaled first and laid over the white page after, so the page showing through is
  // not darkened. With brightness -0.3 an opaque 200 becomes 200 x 0.7 = 140; 51 at alpha 0.5
  // becomes 51 x 0.7 x 0.5 + 255 x 0.5 = 145.35.
  const auto expect = [&](double channel) { return channel * k * c.color.a * 255 + 255 * (1 - c.color.a); };
  const Pixel p = pixel(200, 200);
  EXPECT_NEAR(p.r, expect(c.color.r), 1.5);
  EXPECT_NEAR(p.g, expect(c.color.g), 1.5);
  EXPECT_NEAR(p.b, expect(c.color.b), 1.5);
  EXPECT_EQ(pixel(50, 50), kWhite) << "outside the subtree nothing changes";
}

// -1 must give black and 0 must leave the colour as it is; the translucent cases show that alpha
// is not scaled along with the channels.
INSTANTIATE_TEST_SUITE_P(Cases, BrightnessTest,
                         ::testing::Values(BrightnessCase{-0.3, rgb(200, 120, 40), false},
                                           BrightnessCase{-0.3, rgb(255, 255, 255), false},
                                           BrightnessCase{-0.3, rgb(51, 102, 204), true},
                                           BrightnessCase{-0.3, rgb(51, 102, 204, 0.5), false},
                                           BrightnessCase{-0.3, rgb(240, 60, 90, 0.6), true},
                                           BrightnessCase{-0.5, rgb(250, 250, 10), false},
                                           BrightnessCase{-1, rgb(90, 200, 120), true},
                                           BrightnessCase{0, rgb(90, 200, 120), false}));

// --- visibility and opacity ------------------------------------------------------------------------

TEST_F(RendererTest, HiddenNodesAndTheirSubtreesDrawNothing) {
  // One way of hiding for each subtree: the leaf itself, its parent, and a parent that is fully
  // transparent.
  const auto hideOne = [](Node& leaf, Node& parent, Node& transparent) {
    leaf.setVisible(false);
    parent.setVisible(false);
    transparent.setAlpha(0);
  };
  rect(top(), 0, 0, 1280, 720, rgb(240, 240, 200));
  cairo_surface_t* plain = nullptr;
  // Needed before freshRender, which copies the size of surface_.
  render();
  plain = freshRender();
  auto hiddenLeaf = rect(top(), 100, 100, 50, 50, rgb(255, 0, 0));
  auto hiddenParent = container(top());
  rect(*hiddenParent, 300, 100, 50, 50, rgb(0, 255, 0));
  auto clear = container(top());
  rect(*clear, 500, 100, 50, 50, rgb(0, 0, 255));
  render();
  // The three squares have 2500 pixels each, 7500 in all. This makes sure that they were visible,
  // or hiding them would prove nothing.
  EXPECT_GT(differingPixels(surface_, plain), 3 * 2000);
  hideOne(*hiddenLeaf, *hiddenParent, *clear);
  render();
  EXPECT_EQ(differingPixels(surface_, plain), 0);
  cairo_surface_destroy(plain);
}

struct OpacityCase {
  // The alpha of the outer container, of the container inside it and of the first rectangle; the
  // second rectangle stays opaque.
  double outer, inner, leaf;
};

class OpacityTest : public RendererTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(OpacityTest, MultipliesDownTheTree) {
  const OpacityCase c = GetParam();
  auto outer = container(top());
  auto inner = container(*outer);
  auto leaf = rect(*inner, 100, 100, 100, 100, rgb(0, 0, 0));
  rect(*inner, 400, 100, 100, 100, rgb(0, 0, 0));  // a second primitive makes the outer levels groups
  outer->setAlpha(c.outer);
  inner->setAlpha(c.inner);
  leaf->setAlpha(c.leaf);
  render();
  // Black over white leaves 255 x (1 - alpha). For 0.5, 0.6 and 0.7 the product is 0.21, which
  // gives 201.45; the second rectangle has only 0.5 x 0.6 = 0.3, which gives 178.5.
  const double expected = 255 * (1 - c.outer * c.inner * c.leaf);
  EXPECT_NEAR(pixel(150, 150).r, expected, 1.5);
  EXPECT_NEAR(pixel(450, 150).g, 255 * (1 - c.outer * c.inner), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpacityTest,
                         ::testing::Values(OpacityCase{0.5, 0.5, 1}, OpacityCase{1, 0.25, 1}, OpacityCase{0.8, 1, 0.5},
                                           OpacityCase{0.5, 0.6, 0.7}, OpacityCase{1, 1, 1}));

TEST_F(RendererTest, OpacityAppliesToTheSubtreeAsAWhole) {
  auto g = container(top());
  rect(*g, 100, 100, 200, 100, rgb(0, 0, 0));
  rect(*g, 200, 100, 200, 100, rgb(0, 0, 0));  // overlaps the first on x 200..300
  // If each rectangle were faded by itself, the overlap would be 255 x 0.25, about 64, and not
  // 127.5 like the rest.
  g->setAlpha(0.5);
  render();
  EXPECT_EQ(pixel(250, 150), pixel(150, 150)) << "the overlap is not darker: the group fades as one";
  EXPECT_NEAR(pixel(150, 150).r, 127.5, 1);
}

// --- transforms and fit ----------------------------------------------------------------------------

struct FitCase {
  int w, h;
  // The same place in window pixels and in stage units; the test maps it in both directions.
  Point window, stage;
  double scale;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, MapsWindowPointsToStagePoints) {
  const FitCase c = GetParam();
  const FitTransform f = FitTransform::of(1280, 720, c.w, c.h);
  EXPECT_DOUBLE_EQ(f.scale, c.scale);
  const Point p = f.toStage(c.window);
  EXPECT_NEAR(p.x, c.stage.x, 1e-9);
  EXPECT_NEAR(p.y, c.stage.y, 1e-9);
  const Point back = f.matrix().apply(c.stage);
  EXPECT_NEAR(back.x, c.window.x, 1e-9);
  EXPECT_NEAR(back.y, c.window.y, 1e-9);
}

// The smaller of the two ratios is the scale, and the rest becomes equal margins. For 1920 x 1200
// the ratios are 1.5 and 1.67, so the stage takes 1920 x 1080 with 60 pixels above and below, and
// window (960, 660) is stage (640, 400). For 2560 x 1080 the margins are at the sides, 320 each. A
// point in a margin is not clamped: window y 30 gives stage y -20.
INSTANTIATE_TEST_SUITE_P(Cases, FitTest,
                         ::testing::Values(FitCase{1280, 720, {640, 360}, {640, 360}, 1},
                                           FitCase{1920, 1200, {960, 660}, {640, 400}, 1.5},
                                           FitCase{1920, 1200, {0, 60}, {0, 0}, 1.5},
                                           FitCase{1920, 1200, {10, 30}, {10 / 1.5, -20}, 1.5},
                                           FitCase{1920, 1080, {1920, 1080}, {1280, 720}, 1.5},
                                           FitCase{1024, 768, {512, 96}, {640, 0}, 0.8},
                                           FitCase{2560, 1080, {320, 540}, {0, 360}, 1.5},
                                           FitCase{640, 720, {0, 180}, {0, 0}, 0.5}));

TEST_F(RendererTest, LetterboxedOutputHasBlackMarginsAndScaledStage) {
  rect(top(), 0, 0, 1280, 720, rgb(200, 220, 240));
  rect(top(), 600, 360, 80, 40, rgb(255, 0, 0));
  render(1920, 1200);
  EXPECT_EQ(pixel(960, 20), kBlack);
  EXPECT_EQ(pixel(960, 1185), kBlack);
  EXPECT_EQ(pixel(5, 600), (Pixel{200, 220, 240}));
  // With scale 1.5 and a top margin of 60 this is (960, 630), inside the red box; stage x 590
  // below is left of the box, which starts at 600.
  const Point at = renderer_->fit().matrix().apply(Point{640, 380});
  EXPECT_EQ(pixel(int(at.x), int(at.y)), (Pixel{255, 0, 0}));
  const Point outside = renderer_->fit().matrix().apply(Point{590, 380});
  EXPECT_EQ(pixel(int(outside.x), int(outside.y)), (Pixel{200, 220, 240}));
}

TEST_F(RendererTest, ContentOutsideTheStageStaysInTheMargins) {
  // Unclipped, its top edge would be at -200 x 1.5 + 60 = -240 and the red would cover the upper
  // margin.
  rect(top(), -200, -200, 1700, 1200, rgb(255, 0, 0));
  render(1920, 1200);
  EXPECT_EQ(pixel(960, 30), kBlack);
  EXPECT_EQ(pixel(960, 600), (Pixel{255, 0, 0}));
}

TEST_F(RendererTest, ScaleAndRotationComeFromTheNodeMatrix) {
  auto g = container(top());
  rect(*g, 0, 0, 100, 20, rgb(0, 0, 255));
  g->setPosition({400, 200});
  // The 100 x 20 bar now covers x 380 to 400 and y 200 to 300, so (390, 290) is near its lower
  // end, and (450, 210), where it lay unturned, is empty.
  g->setRotation(90);  // clockwise: the bar now hangs down from (400, 200), to the left of x = 400
  render();
  EXPECT_EQ(pixel(390, 290), (Pixel{0, 0, 255}));
  EXPECT_EQ(pixel(450, 210), kWhite);
  g->setRotation(0);
  // Doubled in width and halved in height, the bar covers x 400 to 600 and y 200 to 210, which
  // puts the two probes on either side of its lower edge.
  g->setScaleX(2);
  g->setScaleY(0.5);
  render();
  EXPECT_EQ(pixel(590, 205), (Pixel{0, 0, 255}));
  EXPECT_EQ(pixel(590, 215), kWhite);
}

// --- shapes -----------------------------------------------------------------------------------------

TEST_F(RendererTest, ShapesFillAndStrokeTheirGeometry) {
  const auto add = [&](ShapeSpec::Kind kind, std::vector<Point> pts, std::optional<Color> fill,
                       std::optional<Color> stroke, double radius = 0) {
    ShapeSpec s;
    s.kind = kind;
    s.points = std::move(pts);
    s.paint.fill = fill;
    s.paint.stroke = stroke;
    // Strokes are centred on the outline and reach 3 to each side: the one on the rectangle's top
    // edge at y = 100 covers y 97 to 103, and the line at y = 300 covers 297 to 303.
    s.paint.strokeWidth = 6;
    s.radius = radius;
    top().addChild(std::make_shared<ShapeNode>(*stage_, s));
  };
  const Color red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
  add(ShapeSpec::Kind::Ellipse, {{100, 100}, {300, 200}}, red, std::nullopt);
  add(ShapeSpec::Kind::Rect, {{400, 100}, {600, 200}}, red, blue, 40);
  add(ShapeSpec::Kind::Line, {{100, 300}, {300, 300}}, std::nullopt, blue);
  add(ShapeSpec::Kind::Polygon, {{400, 400}, {600, 400}, {500, 300}}, red, std::nullopt);
  add(ShapeSpec::Kind::Polyline, {{700, 300}, {800, 400}, {900, 300}}, std::nullopt, blue);
  render();
  // Each shape has a probe where it must paint and one close by where it must not. The rounded
  // corner has its centre at (440, 140), and (404, 104) is about 51 away from it, beyond the
  // radius of 40 and the stroke's outer 3.
  const struct {
    int x, y;
    Pixel want;
  } probes[] = {
      {200, 150, {255, 0, 0}}, {105, 105, kWhite},  // ellipse: centre filled, box corner empty
      {500, 150, {255, 0, 0}}, {404, 104, kWhite},  // rounded corner left open
      {500, 101, {0, 0, 255}},                      // stroke on the top edge
      {200, 300, {0, 0, 255}}, {200, 310, kWhite},  // line
      {500, 390, {255, 0, 0}}, {420, 320, kWhite},  // triangle
      {800, 399, {0, 0, 255}}, {800, 340, kWhite},  // open polyline: not filled, not closed
  };
  for (const auto& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.want) << p.x << "," << p.y;
}

// --- images -----------------------------------------------------------------------------------------

TEST_F(RendererTest, ImagesFillTheirBoxAndMissingOnesDrawNothing) {
  // Only 4 x 4 pixels, so the probe close to the corner of the 300 x 200 box shows that the
  // picture is stretched over all of it. At its own size it ends at (904, 104), between the last
  // two probes.
  writeImage("art/green.png", 4, 4, rgb(0, 200, 0));
  top().addChild(std::make_shared<ImageNode>(*stage_, ImageSpec{"art/green.png", Rect::ofSize(100, 100, 300, 200)}));
  top().addChild(std::make_shared<ImageNode>(*stage_, ImageSpec{"art/none.png", Rect::ofSize(500, 100, 300, 200)}));
  top().addChild(std::make_shared<ImageNode>(*stage_, ImageSpec{"art/green.png", Rect::ofSize(900, 100, 0, 0)}));
  render();
  EXPECT_EQ(pixel(390, 290), (Pixel{0, 200, 0}));
  EXPECT_EQ(pixel(650, 200), kWhite);
  EXPECT_EQ(pixel(902, 102), (Pixel{0, 200, 0})) << "without a size: its own size";
  EXPECT_EQ(pixel(906, 106), kWhite);
}

// --- texts ------------------------------------------------------------------------------------------

struct Ink {
  // Starts inverted, so that the first differing pixel sets all four sides. If there is none,
  // right stays below left, which the callers can test for.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The bounds include the outermost differing pixels, so a width is one less than the number of
// columns. Pale pixels from antialiasing count as ink as well.
Ink inkOf(cairo_surface_t* s, Pixel background) {
  Ink ink;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      if (!(pixelOf(s, x, y) == background)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

struct TextCase {
  const char* value;
  Align align;
  // 0 means no wrapping; the alignment is then taken about the origin and not within a wrap width.
  double wrap;
  bool bold;
};

class TextBoxTest : public RendererTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextBoxTest, MeasuredBoxHoldsTheDrawnInk) {
  const TextCase c = GetParam();
  TextSpec spec;
  spec.value = c.value;
  spec.origin = {400, 200};
  spec.style.size = 32;
  spec.style.align = c.align;
  spec.style.wrapWidth = c.wrap;
  spec.style.bold = c.bold;
  auto t = text(top(), spec);
  render();
  const Rect box = t->bounds(nullptr);
  // Works because the text is the only thing on the white page, so each pixel that is not white
  // belongs to it.
  const Ink ink = inkOf(surface_, kWhite);
  ASSERT_GE(ink.right, ink.left) << "something was drawn";
  // Glyphs may reach a little past their layout box and antialiasing spreads them further, hence 2
  // pixels of allowance on each side.
  EXPECT_GE(ink.left, box.left - 2);
  EXPECT_LE(ink.right, box.right + 2);
  EXPECT_GE(ink.top, box.top - 2);
  EXPECT_LE(ink.bottom, box.bottom + 2);
  EXPECT_GT(ink.right - ink.left, 0.8 * box.width()) << "the box is not much wider than the text";
  if (c.wrap > 0) {
    EXPECT_LE(ink.right - ink.left, c.wrap);
  }
  if (c.wrap > 0 && c.align == Align::Center) {
    // Centred within the wrap width, 400 to 900, so the middle is at 650.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 400 + c.wrap / 2, 3);
  }
  if (c.wrap > 0 && c.align == Align::Right) {
    EXPECT_NEAR(ink.right, 400 + c.wrap, 4);
  }
  if (c.wrap == 0 && c.align == Align::Center) {
    // Without a wrap width the origin itself is the centre, so half the text lies to the left of
    // 400.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 400, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBoxTest,
                         ::testing::Values(TextCase{"How animals move", Align::Left, 0, false},
                                           TextCase{"How animals move", Align::Center, 0, true},
                                           TextCase{"How animals move", Align::Center, 500, false},
                                           TextCase{"How animals move", Align::Right, 500, false},
                                           TextCase{"Plants need water, light and air to grow well.", Align::Left,
                                                    300, false}));

// Uses measure() alone and draws nothing; the factors are loose, so they do not depend on the
// exact metrics of the font.
TEST_F(RendererTest, WrappingAndLineSpacingMakeTheBoxTaller) {
  TextSpec spec;
  spec.value = "Plants need water, light and air to grow well.";
  spec.style.size = 30;
  const double oneLine = stage_->measure(spec).height();
  spec.style.wrapWidth = 250;
  const double wrapped = stage_->measure(spec).height();
  spec.style.lineSpacing = 1.5;
  const double spaced = stage_->measure(spec).height();
  // More than two and a half lines' height means that the text broke into three lines or more.
  EXPECT_GT(wrapped, 2.5 * oneLine);
  EXPECT_GT(spaced, 1.3 * wrapped);
  spec.style.bold = true;
  // Wrapping is turned off again so that the widths compared are those of one whole line.
  spec.style.wrapWidth = 0;
  TextSpec plain = spec;
  plain.style.bold = false;
  EXPECT_GT(stage_->measure(spec).width(), stage_->measure(plain).width());
}

TEST_F(RendererTest, TextKeepsItsLayoutAtAnyScale) {
  TextSpec spec;
  spec.value = "The water cycle";
  spec.origin = {100, 100};
  spec.style.size = 40;
  text(top(), spec);
  render(1280, 720);
  const Ink small = inkOf(surface_, kWhite);
  render(2560, 1440);
  const Ink big = inkOf(surface_, kWhite);
  // Doubling the window must double each edge within a few pixels. Text laid out anew for the
  // larger size could gain or lose width from hinting and rounding at each glyph.
  EXPECT_NEAR(big.left, 2 * small.left, 3);
  EXPECT_NEAR(big.right, 2 * small.right, 3);
  EXPECT_NEAR(big.bottom, 2 * small.bottom, 3);
}

// A two-letter input field in a 200 x 40 pale box at (300, 300).
TextSpec twoLetterField() {
  TextSpec spec;
  spec.value = "ab";
  spec.input = true;
  spec.origin = {300, 300};
  // For an input field this is the width of the box.
  spec.style.wrapWidth = 200;
  spec.height = 40;
  spec.boxFill = rgb(255, 255, 220);
  return spec;
}

// A field's text longer than its box is cut at the box, however its mask is composited.
TEST_F(RendererTest, AnInputFieldsTextStaysInsideItsBox) {
  TextSpec spec = twoLetterField();
  spec.value = "a text far too long for the box it is typed in";
  text(top(), spec);
  render();
  int inside = 0, outside = 0;
  for (int y = 290; y < 350; ++y)
    for (int x = 250; x < 1280; ++x) {
      // The page and the box both have a red of 255, so a dark red channel can only come from the
      // text. The scan goes 10 pixels above and below the box and to the right edge of the stage,
      // where an uncut text would run on.
      const bool ink = pixel(x, y).r < 128;
      (x >= 300 && x < 500 ? inside : outside) += ink;
    }
  EXPECT_GT(inside, 100) << "the text is drawn";
  EXPECT_EQ(outside, 0) << "and none of it beyond the box";
}

TEST_F(RendererTest, AFocusedInputFieldShowsACaretAndNoFocusRectangle) {
  TextSpec spec = twoLetterField();
  spec.boxStroke = rgb(80, 80, 80);
  auto field = text(top(), spec);
  render();
  // Low in the box and well to the right of the two letters, so only the fill is there.
  EXPECT_EQ(pixel(400, 335), (Pixel{255, 255, 220})) << "the box is filled";
  EXPECT_LT(pixel(400, 300).r, 160) << "and stroked";
  // Taken before the focus is set; the caret is then found as the difference between the two fresh
  // drawings.
  cairo_surface_t* unfocused = freshRender();
  stage_->setFocus(field.get());
  render();
  cairo_surface_t* focused = freshRender();
  // The focus reached the kept surface by a partial redraw, which must give the same picture as a
  // full one.
  EXPECT_EQ(differingPixels(surface_, focused), 0);
  // The caret is one thin upright mark after the text, inside the box.
  int changed = 0, left = 1 << 30, right = -1;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (!(pixelOf(focused, x, y) == pixelOf(unfocused, x, y))) {
        ++changed;
        left = std::min(left, x);
        right = std::max(right, x);
        EXPECT_TRUE(y >= 300 && y <= 340) << x << "," << y;
      }
  // More than 15 pixels in at most 5 columns is an upright line and not a frame around the field.
  // Its left edge beyond 305 puts it after the letters and not at the start of the box.
  EXPECT_GT(changed, 15);
  EXPECT_LE(right - left, 4);
  EXPECT_GT(left, 305);
  cairo_surface_destroy(unfocused);
  cairo_surface_destroy(focused);
}

// Pressing at the text's start and dragging past its end selects it all, measured as it is drawn.
TEST_F(RendererTest, SelectedTextHasAPaleBandBehindIt) {
  auto field = text(top(), twoLetterField());
  render();
  // Counts the pixels of the box that are clearly bluer than red, and finds the rightmost. The
  // box's fill (255, 255, 220) has less blue than red, so it does not count, and neither does
  // black or grey text.
  const auto bluish = [&] {
    int n = 0, right = -1;
    for (int y = 300; y < 340; ++y)
      for (int x = 300; x < 500; ++x)
        if (const Pixel p = pixel(x, y); p.b > p.r + 40) ++n, right = std::max(right, x);
    return std::pair{n, right};
  };
  EXPECT_EQ(bluish().first, 0);
  // The press sets the anchor before the first letter, and the drag ends well to the right of the
  // text, where the caret must stop at the end, index 2.
  stage_->pointerDown({301, 320});
  stage_->pointerMove({480, 320});
  stage_->pointerUp({480, 320});
  ASSERT_EQ(stage_->focus(), field.get());
  EXPECT_EQ(field->anchor(), 0u);
  EXPECT_EQ(field->caret(), 2u);
  render();
  const auto [band, right] = bluish();
  EXPECT_GT(band, 200);
  // Allows 20 pixels a letter, so a band running on to the end of the box at 500 would fail.
  EXPECT_LT(right, 304 + 2 * 20) << "the band ends with the text";
  cairo_surface_t* fresh = freshRender();
  // Checks the partial redraw of the selection against a full one.
  EXPECT_EQ(differingPixels(surface_, fresh), 0);
  cairo_surface_destroy(fresh);
}

// --- redrawing only what changed -------------------------------------------------------------------

TEST_F(RendererTest, NothingChangedDrawsNothing) {
  rect(top(), 10, 10, 100, 100, rgb(10, 20, 30));
  render();
  // The first frame has to cover the whole output, as the renderer knows nothing of what the
  // surface holds.
  EXPECT_EQ(drawnArea(), 1280L * 720);
  render();
  EXPECT_EQ(drawnArea(), 0);
}

// Each change is made to one scene drawn before; drawing only what changed must give the same
// pixels as drawing everything.
struct Change {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and find their nodes by
  // index in the vector the test passes.
  void (*apply)(Stage&, std::vector<std::shared_ptr<Node>>&);
  bool small;  // only a small part of the output needs drawing
};

// A text is drawn straight the first time and from its mask after: both must give the same pixels,
// on whole and on fractional positions.
TEST_F(RendererTest, ATextDrawnAgainLooksAsItDidTheFirstTime) {
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  for (double x : {100.0, 100.3, 100.5, 100.8}) {
    TextSpec spec;
    spec.value = "Sound travels";
    // Gives each text a row of its own: x of 100, 100.3, 100.5 and 100.8 gives y of about 100,
    // 280, 400 and 580.
    spec.origin = {x, 100 + 60 * (x - 100) * 10};
    spec.style.size = 30;
    spec.style.color = rgb(20, 60, 140);
    text(top(), spec);
  }
  render();
  cairo_surface_t* first = freshRender();
  // Makes the kept renderer draw everything again though nothing changed. It has drawn the texts
  // once, so it now uses their masks, while the fresh renderer drew them straight.
  renderer_->invalidate();
  render();
  EXPECT_EQ(differingPixels(surface_, first), 0);
  cairo_surface_destroy(first);
}

// A text zooming is drawn soft from a stretched mask; once it stops it is drawn sharp. When nothing
// else moves on, that happens in the zoom's last frame; while something does, after a short pause
// (the pause may be within the animation), in a frame of its own.
struct ZoomCase {
  double otherTweenSeconds;  // 0: nothing else moves
  // Whether the frame that ends the zoom already draws the text sharp, with nothing left due.
  bool sharpInLastFrame;
};
class ZoomEndTest : public RendererTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomEndTest, ATextIsDrawnSharpOnceNothingMoves) {
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  auto zoomed = container(top());
  TextSpec spec;
  spec.value = "Growing";
  spec.origin = {100, 100};
  spec.style.size = 40;
  text(*zoomed, spec);
  auto other = rect(top(), 900, 500, 40, 40, rgb(20, 60, 140));
  render();
  // Both scales run for the same 0.3 s, so the loop can watch ScaleX alone.
  stage_->tweens().start(*zoomed, TweenProperty::ScaleX, 1.5, 0.3, easingByName("linear"));
  stage_->tweens().start(*zoomed, TweenProperty::ScaleY, 1.5, 0.3, easingByName("linear"));
  if (GetParam().otherTweenSeconds > 0)
    stage_->tweens().start(*other, TweenProperty::Alpha, 0.5, GetParam().otherTweenSeconds, easingByName("linear"));
  bool softOnTheWay = false;
  while (stage_->tweens().running(zoomed.get(), TweenProperty::ScaleX)) {
    // Steps of a sixtieth of a second, in milliseconds, while tweens take seconds: the zoom lasts
    // about 18 frames.
    stage_->advance(1000.0 / 60);
    render();
    // A value of zero or more means that a sharp redraw is still due; a negative one means that
    // none is. Without a soft frame on the way the rest of the test would prove nothing.
    softOnTheWay = softOnTheWay || renderer_->sharpenDueIn() >= 0;
  }
  EXPECT_TRUE(softOnTheWay);
  EXPECT_EQ(renderer_->sharpenDueIn() < 0, GetParam().sharpInLastFrame);
  // One second on, the 2 s fade of the other box is still running at about 1.3 s, so the text must
  // have become sharp without waiting for everything to stop.
  stage_->advance(1000);
  render();
  cairo_surface_t* sharp = freshRender();
  EXPECT_EQ(differingPixels(surface_, sharp), 0) << "not drawn sharp in the end";
  cairo_surface_destroy(sharp);
}

INSTANTIATE_TEST_SUITE_P(Ends, ZoomEndTest, ::testing::Values(ZoomCase{0, true}, ZoomCase{2, false}));

// Curved and turned shapes are composited from kept coverage masks: wherever they land, in whatever
// frame, they must look as if filled and stroked straight onto the page.
TEST_F(RendererTest, CurvedShapesLookTheSameFromKeptMasksAsDrawnStraight) {
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  // Fill-only shapes show where the fill lands, the others where the stroke does.
  const auto shape = [&](ShapeSpec::Kind kind, std::vector<Point> pts, double radius, bool stroke) {
    return greenShape(kind, std::move(pts), radius, stroke, 0.8, 5);
  };
  std::vector<std::shared_ptr<ShapeNode>> shapes{shape(ShapeSpec::Kind::Ellipse, {{0, 0}, {120, 80}}, 0, false),
                                                 shape(ShapeSpec::Kind::Rect, {{0, 0}, {140, 90}}, 25, true),
                                                 shape(ShapeSpec::Kind::Polygon, {{0, 0}, {100, 20}, {40, 90}}, 0, false),
                                                 shape(ShapeSpec::Kind::Rect, {{0, 0}, {100, 60}}, 0, true)};
  // Turning it takes its edges off the axes, so this plain rectangle needs a mask as well.
  shapes[3]->setRotation(30);
  // The shapes stand whole pixels apart, 250 each, so all of them share the fraction of a pixel
  // given by x and y. (100.3, 100.6) and (140.3, 300.6) have the same fraction, and (120.75,
  // 400.1) has a new one.
  const auto placeAll = [&](double x, double y) {
    for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i]->setPosition({x + 250.0 * double(i), y});
  };
  // Back to an earlier place within a pixel (masks reused), then to new ones (masks made).
  for (const Point at : {Point{100.3, 100.6}, Point{140.3, 300.6}, Point{100.3, 100.6}, Point{120.75, 400.1}}) {
    placeAll(at.x, at.y);
    render();
    cairo_surface_t* fresh = freshRender();
    // The fresh renderer has no masks to reuse, so a mask kept for the wrong fraction of a pixel
    // would show here.
    EXPECT_EQ(differingPixels(surface_, fresh), 0) << at.x << "," << at.y;
    cairo_surface_destroy(fresh);
  }
  cairo_surface_t* straight = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
  cairo_t* cr = cairo_create(straight);
  cairo_set_source_rgb(cr, 250 / 255.0, 240 / 255.0, 220 / 255.0);
  cairo_paint(cr);
  cairo_set_tolerance(cr, 0.3);
  for (const auto& n : shapes) {
    const ShapeSpec& s = n->spec();
    cairo_save(cr);
    // The shapes still stand where the last round of the loop left them, which is also what
    // surface_ shows.
    cairo_translate(cr, n->x(), n->y());
    cairo_rotate(cr, n->rotation() * M_PI / 180);
    if (s.kind == ShapeSpec::Kind::Ellipse) {
      cairo_save(cr);
      // drawStraight knows no ellipses. This is a unit circle stretched to fit the box of 120 x
      // 80, and the numbers have to follow if the points of shapes[0] change.
      cairo_translate(cr, 60, 40);
      cairo_scale(cr, 60, 40);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      // Undoes the stretching before the fill; the path already made keeps its form.
      cairo_restore(cr);
      cairo_set_source_rgba(cr, s.paint.fill->r, s.paint.fill->g, s.paint.fill->b, s.paint.fill->a);
      cairo_fill(cr);
    } else {
      drawStraight(cr, s);
    }
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  int worst = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const Pixel a = pixelOf(surface_, x, y), b = pixelOf(straight, x, y);
      // The largest difference in one channel over the whole picture. Blending colour through an
      // 8-bit mask rounds differently from drawing directly, so 2 levels are allowed.
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 2) << "composited masks differ from shapes drawn straight";
  cairo_surface_destroy(straight);
}

// Pixels the window lost (uncovered, when the X server keeps none) are drawn again, and only they,
// though nothing changed.
TEST_F(RendererTest, PixelsTheTargetLostAreDrawnAgainAlone) {
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  render();
  cairo_t* cr = cairo_create(surface_);
  cairo_rectangle(cr, 100, 100, 200, 100);
  // No source was set, so this paints opaque black over the page without the renderer knowing.
  cairo_fill(cr);
  cairo_destroy(cr);
  // Only this rectangle is reported as lost, so the area drawn next must be exactly 200 x 100.
  renderer_->invalidate(cairo_rectangle_int_t{100, 100, 200, 100});
  render();
  EXPECT_EQ(drawnArea(), 200L * 100);
  EXPECT_EQ(pixel(150, 150), (Pixel{250, 240, 220}));
  // The loss must be forgotten once it is repaired, or each later frame would draw the rectangle
  // again.
  render();
  EXPECT_TRUE(drawn_.empty());
}

// Drawn in bands of rows, as the window draws on X11, a frame makes the masks a whole drawing makes,
// once each however many bands a shape crosses, and looks the same but for rounding.
TEST_F(RendererTest, ShapesDrawnInBandsAreRasterisedOnceAndLookAsDrawnWhole) {
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  // 300 rows high, so it crosses about 19 bands of 16 rows; the panel, 600 high, crosses about 38.
  // A mask made anew for each band would show in the count.
  greenShape(ShapeSpec::Kind::Ellipse, {{0, 0}, {200, 300}}, 0, false, 0.8, 0)->setPosition({100.3, 100.6});
  greenShape(ShapeSpec::Kind::Rect, {{0, 0}, {500, 600}}, 25, true, 0.8, 5)->setPosition({600.25, 50.5});
  render();
  // Read after one whole frame, so it counts just the masks this scene needs.
  const std::size_t wholeMade = renderer_->masksMade();
  cairo_surface_t* banded = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
  CopiedBands bands(banded, 16);
  // A renderer of its own: renderer_ already holds the masks and would have nothing left to make.
  CairoRenderer inBands(*stage_);
  inBands.render(bands);
  EXPECT_EQ(inBands.masksMade(), wholeMade);
  int worst = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const Pixel a = pixelOf(surface_, x, y), b = pixelOf(banded, x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 2);
  cairo_surface_destroy(banded);
}

// Rounded panels are drawn in pieces (corners, edges, inside) and polygons along the axes as boxes:
// at any scale and place within a pixel they must match a full redraw exactly, and shapes drawn
// straight closely.
struct PanelCase {
  const char* name;
  int width, height;  // of the output
  Point at;           // stage place of the shapes
};

class PanelTest : public RendererTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTest, PiecesMatchAFullRedrawAndShapesDrawnStraight) {
  const PanelCase& c = GetParam();
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  const auto shape = [&](ShapeSpec::Kind kind, std::vector<Point> pts, double radius, bool stroke) {
    return greenShape(kind, std::move(pts), radius, stroke, 0.85, 3);
  };
  // A stroked panel, a smaller one without a stroke, and a polygon with a notch in its upper left
  // corner whose sides all follow the axes. They do not overlap.
  const std::vector<std::shared_ptr<ShapeNode>> shapes{
      shape(ShapeSpec::Kind::Rect, {{0, 0}, {300, 160}}, 20, true),
      shape(ShapeSpec::Kind::Rect, {{0, 200}, {100, 240}}, 12, false),
      shape(ShapeSpec::Kind::Polygon, {{24, 260}, {400, 260}, {400, 460}, {0, 460}, {0, 290}, {24, 290}}, 0, false)};
  // Drawn once elsewhere first, so that the kept corners and edges of that place are there too.
  for (const Point at : {Point{500.25, 100.5}, c.at}) {
    for (const auto& n : shapes) n->setPosition(at);
    render(c.width, c.height);
    cairo_surface_t* fresh = freshRender();
    // Finds kept pieces that were reused at a place or a scale they were not made for.
    EXPECT_EQ(differingPixels(surface_, fresh), 0) << at.x << "," << at.y;
    cairo_surface_destroy(fresh);
  }
  cairo_surface_t* straight = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
  cairo_t* cr = cairo_create(straight);
  // The outputs in the table all have the stage's 16:9 shape, so scaling alone matches the
  // renderer's fit and there are no margins to add. The shift comes after the scale and is
  // therefore in stage units.
  cairo_scale(cr, c.width / 1280.0, c.height / 720.0);
  cairo_set_source_rgb(cr, 250 / 255.0, 240 / 255.0, 220 / 255.0);
  cairo_paint(cr);
  cairo_set_tolerance(cr, 0.3);
  cairo_translate(cr, c.at.x, c.at.y);
  for (const auto& n : shapes) drawStraight(cr, n->spec());
  cairo_destroy(cr);
  // Cairo shades a curved edge's pixels from a grid of samples, and a straight one's from the share
  // truly covered: an edge row of a piece may differ by a few levels, a pixel of an arc by a dozen.
  int worst = 0, marked = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Pixel a = pixelOf(surface_, x, y), b = pixelOf(straight, x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, d);
      // Counts the pixels that are clearly off. The limit on the worst one allows for a few arc
      // pixels, and this count keeps them few, so a whole edge out of place would fail.
      marked += d > 8;
    }
  EXPECT_LE(worst, 16) << "pieces differ from shapes drawn straight";
  EXPECT_LE(marked, 4) << "pixels that differ from shapes drawn straight by more than 8 levels";
  cairo_surface_destroy(straight);
}

// The scales are 1, 1.5 and 0.75, so the same stage place falls on other fractions of a pixel:
// 100.3 becomes 150.45 in the full HD case, and 140.75 becomes 105.5625 in the small window.
INSTANTIATE_TEST_SUITE_P(Cases, PanelTest,
                         ::testing::Values(PanelCase{"whole_pixels", 1280, 720, {100, 100}},
                                           PanelCase{"within_pixels", 1280, 720, {100.3, 100.6}},
                                           PanelCase{"full_hd", 1920, 1080, {100.3, 100.6}},
                                           PanelCase{"small_window", 960, 540, {140.75, 60.1}}),
                         [](const auto& info) { return std::string(info.param.name); });

class PartialRedrawTest : public RendererTest, public ::testing::WithParamInterface<Change> {};

TEST_P(PartialRedrawTest, GivesTheSamePixelsAsAFullRedraw) {
  // The changes in the table refer to these by index: 0 the page, 1 the panel, 2 its red box, 3
  // its blue box, 4 the text, 5 the button and 6 the button's box. A node added in between would
  // shift them.
  std::vector<std::shared_ptr<Node>> n;
  n.push_back(rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220)));
  auto panel = container(top());
  n.push_back(panel);
  n.push_back(rect(*panel, 100, 100, 300, 200, rgb(200, 50, 50)));
  n.push_back(rect(*panel, 250, 150, 300, 200, rgb(50, 50, 200)));
  TextSpec spec;
  spec.value = "Living things";
  spec.origin = {700, 100};
  spec.style.size = 36;
  n.push_back(text(top(), spec));
  auto button = container(top());
  button->setPosition({1000, 500});
  n.push_back(button);
  n.push_back(rect(*button, -60, -30, 120, 60, rgb(60, 160, 90)));
  // The frame the change is measured against; without it the next one would be drawn whole and
  // compare equal whatever the renderer tracks.
  render();
  GetParam().apply(*stage_, n);
  render();
  if (GetParam().small) {
    // An eighth of the output is 115200 pixels. The box around the panel's two rectangles is 450 x
    // 250 = 112500, which only just fits, so a larger panel would need another limit for the fade.
    EXPECT_LT(drawnArea(), 1280L * 720 / 8);
  }
  cairo_surface_t* full = freshRender();
  // Finds places that changed but were not drawn, such as where a moved node stood before.
  EXPECT_EQ(differingPixels(surface_, full), 0);
  cairo_surface_destroy(full);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartialRedrawTest,
    ::testing::Values(
        Change{"move", [](Stage&, auto& n) { n[5]->setPosition({900, 450}); }, true},
        Change{"scale", [](Stage&, auto& n) { n[5]->setScaleX(1.1), n[5]->setScaleY(1.1); }, true},
        Change{"fade", [](Stage&, auto& n) { n[1]->setAlpha(0.4); }, true},
        Change{"darken", [](Stage&, auto& n) { n[5]->setColorAdjust({-0.3}); }, true},
        Change{"hide", [](Stage&, auto& n) { n[3]->setVisible(false); }, true},
        Change{"text", [](Stage&, auto& n) { static_cast<TextField&>(*n[4]).setText("Plants"); }, true},
        Change{"remove", [](Stage&, auto& n) { n[2]->removeFromParent(); }, true},
        Change{"raise", [](Stage&, auto& n) { n[1]->addChild(n[2]); }, false},
        Change{"add", [](Stage& s, auto& n) {
                 ShapeSpec shape;
                 // Far from the panel's other boxes: one rectangle around them all would be 540 x
                 // 550 = 297000 pixels, above the limit, so only the new box itself may be drawn.
                 shape.points = {{10, 600}, {60, 650}};
                 shape.paint.fill = Color{0, 0, 0, 1};
                 n[1]->addChild(std::make_shared<ShapeNode>(s, shape));
               }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pixels hidden by opaque boxes ----------------------------------------------------------------

// Pixels an opaque box drawn later paints over are not painted beneath it: each layout must look
// exactly as if everything were painted, drawn whole and in bands, and after the box over it moved.
struct OcclusionCase {
  const char* name;
  ShapeSpec::Kind kind;
  std::vector<Point> points;
  double radius;
  Color fill;
  bool stroked;
  bool faded;  // the box in a half-faded group (drawn apart, hiding nothing)
  // Where the group holding the box is placed on the stage; the points are relative to it.
  Point at;
};

// GoogleTest uses this to print the parameter by its name.
void PrintTo(const OcclusionCase& c, std::ostream* os) { *os << c.name; }

class OcclusionTest : public RendererTest, public ::testing::WithParamInterface<OcclusionCase> {
 protected:
  // Draws the stage as it stands, all of it, into `out` (whole, or in bands of `rows`) by `renderer`.
  static void draw(CairoRenderer& renderer, cairo_surface_t* out, int rows) {
    // 0 stands for drawing the surface whole.
    if (rows == 0) {
      renderer.render(out);
      return;
    }
    CopiedBands bands(out, rows);
    renderer.render(bands);
  }
  static int differing(cairo_surface_t* a, cairo_surface_t* b) {
    // Compares whole pixels row by row and masks off the top byte, which RGB24 leaves undefined.
    // Both surfaces must have the same size.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int n = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y) {
      const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
      const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
      for (int x = 0; x < cairo_image_surface_get_width(a); ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    return n;
  }
};

TEST_P(OcclusionTest, LooksAsIfEverythingWerePainted) {
  const OcclusionCase& c = GetParam();
  rect(top(), 0, 0, 1280, 720, rgb(250, 240, 220));
  // Stripes and a text beneath, so that any pixel left unpainted that shows would differ.
  for (int i = 0; i < 12; ++i) rect(top(), 280 + 40 * i, 180, 40, 360, rgb(20 * i, 200 - 15 * i, 90 + 10 * i));
  TextSpec spec;
  spec.value = "Sound travels through air";
  spec.origin = {300, 250};
  spec.style.size = 40;
  text(top(), spec);
  // The box and what lies on it share a group, so that moving or fading the group affects both.
  auto over = container(top());
  over->setPosition(c.at);
  if (c.faded) over->setAlpha(0.5);
  ShapeSpec box;
  box.kind = c.kind;
  box.points = c.points;
  box.radius = c.radius;
  box.paint.fill = c.fill;
  if (c.stroked) box.paint.stroke = rgb(20, 60, 140), box.paint.strokeWidth = 3;
  over->addChild(std::make_shared<ShapeNode>(*stage_, box));
  // Drawn after the box, so the box must not hide it; it also moves along with the box.
  rect(*over, 30, 30, 60, 40, rgb(200, 30, 30));  // something on the box
  for (const int rows : {0, 16, 64}) {
    SCOPED_TRACE(rows == 0 ? std::string("whole") : std::to_string(rows) + " rows");
    cairo_surface_t* skipped = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
    cairo_surface_t* painted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
    // Both renderers are new for each number of rows, so the first frame of each is a full one.
    // They draw the same stage and differ only in whether hidden pixels are painted.
    CairoRenderer skipping(*stage_), painting(*stage_);
    painting.setHiddenPixels(HiddenPixels::Painted);
    // The round before left the group moved, so it is put back first.
    over->setPosition(c.at);
    draw(skipping, skipped, rows);
    draw(painting, painted, rows);
    EXPECT_EQ(differing(skipped, painted), 0) << "first frame";
    // At the output's scale of 1.5 this is a shift of 32.25 by 13.875 pixels. The second frame
    // goes onto the same surfaces, so what was left out beneath the box in the first one must now
    // be painted where it is uncovered.
    over->setPosition({c.at.x + 21.5, c.at.y + 9.25});  // uncovers what it hid
    draw(skipping, skipped, rows);
    draw(painting, painted, rows);
    EXPECT_EQ(differing(skipped, painted), 0) << "the box moved";
    cairo_surface_destroy(skipped);
    cairo_surface_destroy(painted);
  }
}

// The rows differ in how much the box may hide. A plain opaque one hides all it covers, a
// translucent or faded one nothing, and rounded corners let the stripes show. The pill's radius of
// 40 is half its height, so it has no straight sides left. At (450.5, 300.25) the edges fall on
// 675.75 and 450.375 in the output, so the pixels there are only partly covered and need what is
// beneath.
INSTANTIATE_TEST_SUITE_P(
    Layouts, OcclusionTest,
    ::testing::Values(
        OcclusionCase{"box_over_text", ShapeSpec::Kind::Rect, {{0, 0}, {420, 120}}, 0, rgb(240, 240, 255), false, false, {290, 230}},
        OcclusionCase{"box_over_part", ShapeSpec::Kind::Rect, {{0, 0}, {200, 150}}, 0, rgb(240, 240, 255), false, false, {450.5, 300.25}},
        OcclusionCase{"translucent_box", ShapeSpec::Kind::Rect, {{0, 0}, {420, 200}}, 0, rgb(240, 240, 255, 0.7), false, false, {290, 230}},
        OcclusionCase{"rounded_corners", ShapeSpec::Kind::Rect, {{0, 0}, {300, 220}}, 60, rgb(255, 255, 255), false, false, {310.3, 200.6}},
        OcclusionCase{"stroked_card", ShapeSpec::Kind::Rect, {{0, 0}, {380, 220}}, 22, rgb(255, 255, 255), true, false, {300, 220}},
        OcclusionCase{"pill", ShapeSpec::Kind::Rect, {{0, 0}, {260, 80}}, 40, rgb(255, 220, 90), true, false, {330.3, 250.6}},
        OcclusionCase{"polygon_along_the_axes", ShapeSpec::Kind::Polygon, {{124, 0}, {400, 0}, {400, 250}, {0, 250}, {0, 88}, {124, 88}},
                      0, rgb(200, 230, 250), false, false, {300.5, 200}},
        OcclusionCase{"box_in_a_faded_group", ShapeSpec::Kind::Rect, {{0, 0}, {420, 200}}, 0, rgb(240, 240, 255), false, true, {290, 230}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- screenshots ------------------------------------------------------------------------------------

TEST_F(RendererTest, WritePngDrawsTheStageAtTheGivenSize) {
  // Red on the left half of the stage: at 640 x 360 it ends at x = 320, between the two pixels
  // probed below.
  rect(top(), 0, 0, 640, 720, rgb(255, 0, 0));
  const std::string file = book_.dir + "/shot.png";
  ASSERT_TRUE(writePng(*stage_, file, 640, 360));
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 640);
  EXPECT_EQ(cairo_image_surface_get_height(png), 360);
  EXPECT_EQ(pixelOf(png, 100, 100), (Pixel{255, 0, 0}));
  EXPECT_EQ(pixelOf(png, 500, 100), kWhite);
  cairo_surface_destroy(png);
  // A file that cannot be written must give false, not a crash or a false success.
  EXPECT_FALSE(writePng(*stage_, book_.dir + "/no/such/folder/shot.png", 64, 36));
}

TEST_F(RendererTest, TheInstalledMeasurerMeasuresAsTheRendererDraws) {
  TextSpec spec;
  spec.value = "Seeds travel far";
  spec.style.size = 30;
  spec.style.bold = true;
  // The fixture has built a CairoRenderer on stage_, so this is the measure that drawing uses;
  // `other` has had none.
  const Rect drawn = stage_->measure(spec);
  Stage other(book_, registry_, sound_);
  // Measured before the call below, to show that installing changes something and that the two
  // stages do not agree from the start.
  const Rect estimated = other.measure(spec);
  installTextMeasurer(other);
  const Rect installed = other.measure(spec);
  EXPECT_NE(estimated.width(), drawn.width()) << "the stage's own estimate is not the Pango layout";
  EXPECT_DOUBLE_EQ(installed.width(), drawn.width());
  EXPECT_DOUBLE_EQ(installed.height(), drawn.height());
}

}  // namespace
}  // namespace ebook
