#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/BookLoader.hpp"

namespace ebook {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(EBOOK_SOURCE_DIR) + "/tests/platform/fixtures/loader/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Parsed {
  ClipLibrary library;
  std::vector<std::string> errors;
};

Parsed parse(const std::string& text, const LoadLimits& limits = {}) {
  Parsed out;
  parseClips(text, "clips/test.yaml", out.library, out.errors, limits);
  return out;
}

const Placement& item(const ClipClass& cls, std::size_t layer, std::size_t index) {
  return cls.layers.at(layer).items.at(index);
}

const ShapeSpec& shape(const Placement& p) { return std::get<ShapeSpec>(p.content); }

class EveryKey : public testing::Test {
 protected:
  void SetUp() override {
    parsed = parse(fixture("every-key.yaml"));
    ASSERT_EQ(parsed.errors, std::vector<std::string>{});
    cls = parsed.library.find("Everything");
    ASSERT_NE(cls, nullptr);
  }
  Parsed parsed;
  const ClipClass* cls = nullptr;
};

TEST_F(EveryKey, ReadsTheClassKeys) {
  EXPECT_EQ(cls->frames, 48);
  EXPECT_EQ(cls->labels, (std::map<int, std::string>{{1, "start"}, {24, "middle"}}));
  EXPECT_TRUE(cls->autoplay);
  EXPECT_EQ(cls->narration, (std::map<int, std::string>{{1, "Plants need light."}, {24, "Leaves catch it."}}));
  ASSERT_EQ(cls->layers.size(), 3u);
  EXPECT_EQ(cls->layers[0].name, "art");
  EXPECT_EQ(cls->layers[1].name, "");
  EXPECT_EQ(cls->pos.str(), "clips/test.yaml:2:1");
  EXPECT_EQ(cls->keyPos.at("layers").str(), "clips/test.yaml:9:1");
  EXPECT_EQ(cls->keyPos.at("autoplay").str(), "clips/test.yaml:5:1");
  EXPECT_NE(parsed.library.find("Star"), nullptr);
}

TEST_F(EveryKey, ReadsShapes) {
  const ShapeSpec& rect = shape(item(*cls, 0, 0));
  EXPECT_EQ(rect.kind, ShapeSpec::Kind::Rect);
  EXPECT_EQ(rect.points, (std::vector<Point>{{-40, -30}, {40, 30}}));
  EXPECT_EQ(rect.radius, 12);
  EXPECT_EQ(rect.paint.fill, (Color{0x33 / 255.0, 0xaa / 255.0, 0x77 / 255.0, 1}));
  EXPECT_EQ(rect.paint.stroke, Color::parse("#115533"));
  EXPECT_EQ(rect.paint.strokeWidth, 3);
  EXPECT_EQ(item(*cls, 0, 0).first, 1);
  EXPECT_EQ(item(*cls, 0, 0).last, 1);

  const ShapeSpec& ellipse = shape(item(*cls, 0, 1));
  EXPECT_EQ(ellipse.kind, ShapeSpec::Kind::Ellipse);
  EXPECT_EQ(ellipse.points, (std::vector<Point>{{-15, -4}, {25, 16}}));
  EXPECT_EQ(ellipse.paint.fill, (Color{1, 0, 0, 128 / 255.0}));
  EXPECT_FALSE(ellipse.paint.stroke);
  EXPECT_EQ(item(*cls, 0, 1).first, 2);
  EXPECT_EQ(item(*cls, 0, 1).last, 10);

  const ShapeSpec& line = shape(item(*cls, 0, 2));
  EXPECT_EQ(line.kind, ShapeSpec::Kind::Line);
  EXPECT_EQ(line.points, (std::vector<Point>{{0, 0}, {100, 50}}));
  EXPECT_EQ(line.paint.strokeWidth, 1.5);
  EXPECT_EQ(item(*cls, 0, 2).first, 1);
  EXPECT_EQ(item(*cls, 0, 2).last, 48);

  const ShapeSpec& polygon = shape(item(*cls, 0, 3));
  EXPECT_EQ(polygon.kind, ShapeSpec::Kind::Polygon);
  EXPECT_EQ(polygon.points, (std::vector<Point>{{-12, -16}, {16, 0}, {-12, 16}}));
  EXPECT_EQ(polygon.paint.fill, (Color{1, 1, 1, 1}));
  EXPECT_EQ(polygon.paint.strokeWidth, 2);

  EXPECT_EQ(shape(item(*cls, 0, 4)).kind, ShapeSpec::Kind::Polyline);
}

TEST_F(EveryKey, ReadsTextImageAndInput) {
  const auto& text = std::get<TextSpec>(item(*cls, 1, 0).content);
  EXPECT_EQ(text.value, "How animals move");
  EXPECT_EQ(text.origin, (Point{80, 60}));
  EXPECT_EQ(text.style.wrapWidth, 400);
  EXPECT_EQ(text.height, 90);
  EXPECT_EQ(text.style.size, 40);
  EXPECT_EQ(text.style.font, "Sans");
  EXPECT_TRUE(text.style.bold);
  EXPECT_EQ(text.style.color, *Color::parse("#223344"));
  EXPECT_EQ(text.style.align, Align::Center);
  EXPECT_EQ(text.style.lineSpacing, 1.25);
  EXPECT_FALSE(text.input);

  const auto& image = std::get<ImageSpec>(item(*cls, 1, 1).content);
  EXPECT_EQ(image.source, "art/leaf.png");
  EXPECT_EQ(image.box.left, 10);
  EXPECT_EQ(image.box.top, 20);
  EXPECT_EQ(image.box.right, 40);
  EXPECT_EQ(image.box.bottom, 60);
  const auto& natural = std::get<ImageSpec>(item(*cls, 1, 2).content);
  EXPECT_EQ(natural.box.width(), 0);
  EXPECT_EQ(natural.box.height(), 0);

  const auto& input = std::get<TextSpec>(item(*cls, 1, 3).content);
  EXPECT_TRUE(input.input);
  EXPECT_EQ(input.origin, (Point{1, 2}));
  EXPECT_EQ(input.style.wrapWidth, 300);
  EXPECT_EQ(input.height, 40);
  EXPECT_EQ(input.style.size, 28);
  EXPECT_EQ(input.maxChars, 3);
  EXPECT_EQ(input.boxFill, (Color{1, 1, 1, 1}));
  EXPECT_EQ(input.boxStroke, Color::parse("#888888"));
  EXPECT_EQ(input.style.color, *Color::parse("#111111"));
}

TEST_F(EveryKey, ReadsAPlacedClipWithKeyframes) {
  const Placement& star = item(*cls, 2, 0);
  EXPECT_EQ(std::get<ClipRef>(star.content).className, "Star");
  EXPECT_EQ(star.name, "star_mc");
  EXPECT_EQ(star.first, 1);
  EXPECT_EQ(star.last, 48);
  EXPECT_EQ(star.transform.x, 100);
  EXPECT_EQ(star.transform.y, 300);
  EXPECT_EQ(star.transform.scaleX, 2);
  EXPECT_EQ(star.transform.scaleY, 0.5);
  EXPECT_EQ(star.transform.rotation, 45);
  EXPECT_EQ(star.transform.alpha, 0.5);
  EXPECT_FALSE(star.visible);
  EXPECT_FALSE(star.mouse);
  EXPECT_EQ(star.narration, "A star.");
  EXPECT_EQ(star.pos.str(), "clips/test.yaml:25:9");

  ASSERT_EQ(star.keys.size(), 4u);
  const Keyframe& k0 = star.keys[0];
  EXPECT_EQ(k0.frame, 1);
  EXPECT_EQ(k0.x, -100);
  EXPECT_FALSE(k0.y);
  EXPECT_EQ(k0.alpha, 0);
  EXPECT_EQ(k0.ease, Ease::Out);
  EXPECT_EQ(k0.pos.str(), "clips/test.yaml:36:13");
  const Keyframe& k1 = star.keys[1];
  EXPECT_EQ(k1.y, 7);
  EXPECT_EQ(k1.scaleX, 1.5);
  EXPECT_EQ(k1.scaleY, 1.5);
  EXPECT_EQ(k1.rotation, 90);
  EXPECT_EQ(k1.ease, Ease::InOut);
  EXPECT_EQ(star.keys[2].scaleX, 2);
  EXPECT_EQ(star.keys[2].scaleY, 3);
  EXPECT_EQ(star.keys[2].ease, Ease::In);
  EXPECT_EQ(star.keys[3].ease, Ease::Linear);

  const Placement& plain = item(*cls, 2, 1);
  EXPECT_EQ(plain.transform.scaleX, 1.5);
  EXPECT_EQ(plain.transform.scaleY, 1.5);
  EXPECT_TRUE(plain.visible);
  EXPECT_TRUE(plain.mouse);
  EXPECT_EQ(plain.transform.alpha, 1);
  EXPECT_TRUE(plain.keys.empty());
}

}  // namespace
}  // namespace ebook
