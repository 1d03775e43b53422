#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "platform/ClipClass.hpp"
#include "platform/YamlReader.hpp"

namespace ebook {

using Content = std::variant<ClipRef, ShapeSpec, TextSpec, ImageSpec>;

// Reads the content key of an item (`rect: {...}`, `clip: Name`...) into what the item shows.
class ContentReader {
 public:
  static constexpr std::array<std::string_view, 9> kKeys = {"clip", "rect",  "ellipse", "line", "polygon",
                                                             "polyline", "text", "image", "input"};

  explicit ContentReader(YamlReader& in) : in_(in) {}

  // `key` indexes kKeys.
  Content read(std::size_t key, const YamlNode& value);

 private:
  ClipRef readClip(const YamlNode& value);
  ShapeSpec readRect(const YamlNode& value);
  ShapeSpec readEllipse(const YamlNode& value);
  ShapeSpec readLine(const YamlNode& value);
  ShapeSpec readPoints(const YamlNode& value, ShapeSpec::Kind kind, std::string_view what);
  TextSpec readText(const YamlNode& value);
  TextSpec readInput(const YamlNode& value);
  ImageSpec readImage(const YamlNode& value);

  // Reads the numeric keys names[0..count) of a mapping into out[] (absent keys keep theirs); the keys
  // from `firstSize` on are sizes and must not be negative.
  void readNumbers(std::span<const std::string_view> names, std::span<const YamlNode*> values, std::size_t count,
                   std::size_t firstSize, double* out);
  void readPaint(const YamlNode* fill, const YamlNode* stroke, const YamlNode* width, Paint& paint);
  void readStyle(const YamlNode* size, const YamlNode* font, const YamlNode* color, TextStyle& style);
  void checkImagePath(const YamlNode& at, const std::string& path);

  YamlReader& in_;
};

}  // namespace ebook
