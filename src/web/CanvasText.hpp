#pragma once

#include <array>
#include <string>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

class Stage;

// Texts laid out by the page's canvas: its measurement, its wrapping to the box's width, its line
// height. The stage measures with it and the canvas renderer draws with it, so a text's box is the
// box drawn.
class CanvasText {
 public:
  // The laid-out box of a text in its local space (for an input field, its box).
  static Rect measure(const TextSpec& spec);
  // What the page lays a text out by: size, bold, alignment, wrap width, line spacing.
  using Style = std::array<double, 5>;
  static Style styleOf(const TextSpec& spec);
  // The logical box of the laid-out text in layout space.
  static Rect layoutBox(const TextSpec& spec);
  // Everything a text may paint in its local space: glyph ink beyond its box, its box, a caret.
  static Rect paintBox(const TextSpec& spec);
  static std::string fontOf(const TextSpec& spec);
  // Gives the stage this measurer. Call it before Stage::start(): a text keeps its first box.
  static void install(Stage& stage);
};

}  // namespace ebook
