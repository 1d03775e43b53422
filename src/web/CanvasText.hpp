#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

class Stage;

// Texts laid out by the page's canvas: its measurement, its wrapping to the box's width, its line
// height. The stage measures with it and the canvas renderer draws with it, so a text's box is the
// box drawn. Each text's box is asked of the page once and kept: a frame asks for the boxes of every
// text it draws several times, and each question crosses into the page's script.
class CanvasText {
 public:
  // The laid-out box of a text in its local space (for an input field, its box).
  Rect measure(const TextSpec& spec);
  // What the page lays a text out by: size, bold, alignment, wrap width, line spacing.
  using Style = std::array<double, 5>;
  static Style styleOf(const TextSpec& spec);
  // The logical box of the laid-out text in layout space.
  Rect layoutBox(const TextSpec& spec);
  // Everything a text may paint in its local space: glyph ink beyond its box, its box, a caret.
  Rect paintBox(const TextSpec& spec);
  static std::string fontOf(const TextSpec& spec);
  // Gives the stage this measurer, which must outlive it. Call it before Stage::start(): a text keeps
  // its first box.
  void install(Stage& stage);
  // The page's fonts changed: every box is asked for again.
  void forget() { boxes_.clear(); }

 private:
  std::unordered_map<std::string, Rect> boxes_;  // by text, font and style
};

}  // namespace ebook
