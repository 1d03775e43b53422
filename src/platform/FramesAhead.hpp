#pragma once

#include <utility>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

class Clip;
class Stage;

// The texts and shapes that the frames the pupil may go to next (see Clip::framesAhead) would bring
// onto the screen, each with the matrix to output pixels it would be drawn with. They are read from
// the book's classes, not built: building runs the components' set-ups (sounds, focus). What code
// adds or changes once a frame is entered is not foreseen; nothing foreseen is ever shown, only
// drawn ahead into the painters' caches.
class FramesAhead {
 public:
  struct Graphic {
    const TextSpec* text = nullptr;  // one of the two, held by the book
    const ShapeSpec* shape = nullptr;
    Matrix m;
  };
  // Every shown clip that looks ahead, with the frame it shows: what the graphics ahead follow from.
  using Signature = std::vector<std::pair<const Clip*, int>>;

  static Signature signature(Stage& stage);
  // The graphics of the frames ahead of every shown clip, the likeliest frames first, with the
  // stage mapped to output pixels by `toOutput`.
  static std::vector<Graphic> of(Stage& stage, const Matrix& toOutput);
};

}  // namespace ebook
