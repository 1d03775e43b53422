#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/FitTransform.hpp"
#include "platform/FramesAhead.hpp"
#include "platform/Geometry.hpp"

namespace ebook {

class CanvasText;
class Node;
class PictureSizes;
class Stage;

// Which canvas of the page a renderer draws on.
// Which canvas of the page a renderer draws on; Ahead is never shown (see drawAhead).
enum class CanvasTarget { Page = 0, Shot = 1, Ahead = 2 };

// Draws the stage's display tree on one of the page's 2D canvases, the stage fitted to the canvas with
// black margins and the aspect kept. Each frame the tree is flattened into a list of what each node
// paints and where; comparing it with the list shown tells which pixels changed, and only those are
// painted again. A translucent node that paints more than once is a group: its subtree is drawn
// apart at full opacity and laid on at the node's, so its overlapping parts do not show through
// each other.
class CanvasRenderer {
 public:
  CanvasRenderer(Stage& stage, CanvasTarget target, const PictureSizes& pictures, CanvasText& texts)
      : stage_(stage), target_(target), pictures_(pictures), texts_(texts) {}

  // Brings a width x height canvas up to date; true when something was painted.
  bool render(int width, int height);
  // The next render paints everything (the canvas was resized, or a picture arrived).
  void invalidate() { full_ = true; }
  // Draws texts of the frames ahead (in stage space), each given by `next` until it gives none, onto
  // the page's canvas that is never shown, at the pixels they would be drawn at on this renderer's
  // canvas: the browser rasterises the glyphs they need now, not in the frame that shows them.
  using NextAhead = std::function<const FramesAhead::Graphic*()>;
  void drawAhead(const NextAhead& next);
  // The fit of the stage into the canvas; maps canvas pixels to stage coordinates.
  const FitTransform& fit() const { return fit_; }

 private:
  enum class Grouping { None, Group };
  enum class Cover { None, Opaque };
  struct Item {
    const Node* node = nullptr;
    Matrix m;             // local space to stage space; the page lays the stage's fit over it
    double alpha = 1;     // of its own graphic, within the group it is drawn into
    double brightness = 1;  // the factor every colour channel is multiplied by
    Rect box;             // canvas pixels it may touch (a group: its whole subtree)
    std::uint64_t look = 0;  // what decides its own pixels; 0 when it paints nothing itself
    Grouping grouping = Grouping::None;
    double groupAlpha = 1;  // a group's opacity, laid on the group it is drawn into
    std::size_t end = 0;    // a group: one past the last item of its subtree
    std::vector<Rect> covers;  // whole canvas pixels its own graphic paints opaque whatever lies beneath
  };
  struct Piece {
    Rect rect;         // of the canvas to paint
    std::size_t from;  // the first graphic drawn there
    bool cover;        // whether that graphic paints all of it opaque
  };
  struct Walk {
    Matrix m;
    double alpha;
    double brightness;
    std::uint64_t groups;  // the groups above and their opacity, which decide the pixels too
  };
  void collect(const Node& node, Walk walk, std::vector<Item>& out) const;
  std::vector<Rect> damage(const std::vector<Item>& next) const;
  void askForMissingPictures() const;
  std::array<double, 8> stageFit(Cover cover) const;
  void paint(const std::vector<Rect>& rects);
  void paintRange(std::size_t from, std::size_t to, const std::vector<Rect>& rects);
  std::vector<Piece> coveredPieces(const std::vector<Rect>& rects) const;
  std::vector<Rect> clipOf(const std::vector<Rect>& active, const std::vector<Rect>& rects) const;
  static std::vector<double> flatten(const std::vector<Rect>& rects);
  void draw(const Item& item);
  void drawText(const TextSpec& spec, bool editing, int caret, int anchor);

  Stage& stage_;
  CanvasTarget target_;
  const PictureSizes& pictures_;
  CanvasText& texts_;
  FitTransform fit_;
  std::vector<Item> shown_;
  std::uint64_t revision_ = 0;
  std::uint64_t pictureRevision_ = 0;
  int width_ = 0, height_ = 0;
  bool full_ = true;
};

}  // namespace ebook
