#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.hpp"

namespace ebook {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  int slot = 0;  // 0: this colour; k: the book theme's colour k - 1 ("@name"), whatever r, g, b, a say
  friend bool operator==(const Color&, const Color&) = default;
  // "#rgb", "#rrggbb" or "#rrggbbaa"; nullopt when malformed.
  static std::optional<Color> parse(const std::string& text);
};

struct Paint {
  std::optional<Color> fill;
  std::optional<Color> stroke;
  double strokeWidth = 2;
  friend bool operator==(const Paint&, const Paint&) = default;
};

// Vector shapes in the local space of their node.
struct ShapeSpec {
  enum class Kind { Rect, Ellipse, Line, Polygon, Polyline };
  Kind kind = Kind::Rect;
  std::vector<Point> points;  // Rect/Ellipse: top-left and bottom-right of the box; others: the vertices
  double radius = 0;          // corner radius of a rounded rectangle
  Paint paint;
  Rect bounds() const;
  bool contains(Point local) const;
  friend bool operator==(const ShapeSpec&, const ShapeSpec&) = default;
};

enum class Align { Left, Center, Right };

struct TextStyle {
  std::string font = "Andika";
  double size = 24;
  bool bold = false;
  Color color{0.1, 0.1, 0.15, 1};
  Align align = Align::Left;
  double wrapWidth = 0;    // 0: one line per paragraph, no wrapping
  double lineSpacing = 1;  // multiple of the normal line height
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// An input field's text starts this far inside its box.
inline constexpr double kInputPadding = 4;

// Static texts are part of their parent's drawn area; input fields are pointer targets of their own.
struct TextSpec {
  std::string value;
  Point origin;       // top-left of the layout box (for centred text without a width: the top centre)
  double height = 0;  // box height; 0 = as laid out
  TextStyle style;
  bool input = false;
  int maxChars = 0;   // 0 = no limit
  std::optional<Color> boxFill;    // input fields
  std::optional<Color> boxStroke;  // input fields
  friend bool operator==(const TextSpec&, const TextSpec&) = default;
};

struct ImageSpec {
  std::string source;  // relative to the book folder
  Rect box;
  friend bool operator==(const ImageSpec&, const ImageSpec&) = default;
};

}  // namespace ebook
