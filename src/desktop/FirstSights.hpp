#pragma once

#include "platform/Geometry.hpp"

namespace ebook {

class Node;
class ShapePainter;
class TextPainter;

// What a frame shows for the first time, made on several threads before the frame is drawn: the
// layouts and masks of its new texts (each thread with its own Pango context) and the masks of its
// new shapes (any thread), when it shows texts not met before. The frame is then drawn on the
// caller's thread from ready caches.
class FirstSights {
 public:
  static void prepare(const Node& top, const Matrix& toOutput, TextPainter& text, ShapePainter& shapes, double tolerance);
};

}  // namespace ebook
