#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/ShownGraphics.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// Fills and strokes vector shapes. Curved edges cost far more to rasterise than to composite, so a
// curved or turned shape of modest size is rasterised into coverage masks at its scale and sub-pixel
// offset, kept, and only composited wherever it shows again: on the next page, under a changed text,
// in another colour. Such a shape is always drawn from masks, kept or not, so that every frame gives
// it the same pixels. A rounded rectangle on the axes (most panels and buttons) is drawn in nine
// pieces: its corners from kept masks, its straight edges as bands of boxes whose coverage is
// rasterised once across the edge, its inside as one box; corners and edges are shared by every
// rectangle of the same radius, stroke and place within a pixel, whatever its size. A filled polygon
// of straight across and up-and-down edges (a page's background) is painted as boxes.
class ShapePainter {
 public:
  ShapePainter();
  ~ShapePainter();
  ShapePainter(const ShapePainter&) = delete;
  ShapePainter& operator=(const ShapePainter&) = delete;

  // Masks a frame's shapes need and the painter lacks, to be made on any threads (each once) and
  // then taken in, on the painter's thread, before the frame is drawn.
  class Missing {
   public:
    Missing();
    ~Missing();
    std::size_t size() const { return jobs_.size(); }
    // Makes the i-th; safe beside the making of others on other threads.
    void make(std::size_t i);

   private:
    friend class ShapePainter;
    struct Job;
    std::vector<std::unique_ptr<Job>> jobs_;
  };
  // The masks the shapes among `shapes` would be drawn from at their matrices with the cairo
  // tolerance `tolerance`, and that are neither kept nor made this frame. A shape looked at in the
  // frame before, at the same matrix, is passed over: it was drawn or made then. (Should its masks
  // have gone since, draw() makes them.)
  std::unique_ptr<Missing> missing(const std::vector<ShownGraphics::Shown<ShapeSpec>>& shapes, double tolerance);
  // Takes in what `made` made: a rounded rectangle's pieces kept, other masks for this frame (kept
  // if the shape is drawn as kept).
  void takeIn(Missing& made);

  // Draws `s` with the context's current matrix; `alpha` multiplies its colours' opacity. Masks of a shape
  // not worth keeping (seen for the first time, or on the move) serve this frame only.
  void draw(cairo_t* cr, const ShapeSpec& s, double alpha, bool keep);
  // Makes and keeps the masks `s` would be drawn from with the matrix `m` (to output pixels) and the
  // cairo tolerance `tolerance`, ahead of its first drawing; false, with nothing made, once the masks
  // fill their budget.
  bool prepare(const ShapeSpec& s, const cairo_matrix_t& m, double tolerance);
  // Masks made so far, kept or not.
  std::size_t masksMade() const { return masksMade_; }
  // Ends a frame: drops the masks used longest ago once they take more than the budget.
  void endFrame();
  // The bytes of masks kept for later frames.
  void setMaskBudget(std::size_t bytes) { maskBudget_ = bytes; }
  // The output's pixels, across which a large shape is rasterised.
  void setOutputSize(int width, int height) { outputWidth_ = width, outputHeight_ = height; }
  std::size_t maskBytes() const { return maskBytes_; }

 private:
  struct Masks;
  struct Piece;
  struct Rounded;
  static bool drawRectilinear(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m);
  static bool roundedPieces(const ShapeSpec& s, const cairo_matrix_t& m, Rounded& out);
  static void forEachMask(const ShapeSpec& s, const cairo_matrix_t& m, const std::function<void(const Piece&)>& piece,
                          const std::function<void(const cairo_matrix_t& at)>& whole);
  bool drawRounded(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m);
  void keep(std::string key, std::unique_ptr<Masks> made);
  void drawPiece(cairo_t* cr, const ShapeSpec& s, double alpha, const Piece& piece, double tolerance);
  const Masks& pieceMasks(const ShapeSpec& s, const Piece& piece, double tolerance);
  static std::string pieceKey(const ShapeSpec& s, const Piece& piece, double tolerance);
  static std::unique_ptr<Masks> makePiece(const ShapeSpec& s, const Piece& piece, double tolerance);
  std::unique_ptr<Masks> rasterise(const ShapeSpec& s, const cairo_matrix_t& at, double tolerance) const;
  static std::unique_ptr<Masks> rasteriseAt(const ShapeSpec& s, const cairo_matrix_t& at, double tolerance);
  void drawRows(cairo_t* cr, const ShapeSpec& s, double alpha, const cairo_matrix_t& m, const Rect& box) const;
  void drawMasks(cairo_t* cr, const ShapeSpec& s, const Masks& masks, double alpha, double x, double y) const;

  std::unordered_map<std::string, std::unique_ptr<Masks>> masks_;
  // Masks not kept, until the frame ends: a frame drawn in bands of rows meets a shape in several.
  std::unordered_map<std::string, std::unique_ptr<Masks>> frameOnly_;
  std::unordered_set<std::uint64_t> lookedAt_, lookedAtBefore_;  // shapes and matrices, by missing()
  std::size_t maskBytes_ = 0;
  mutable std::size_t masksMade_ = 0;
  std::size_t maskBudget_ = std::size_t(8) << 20;
  std::uint64_t frame_ = 0;
  int outputWidth_ = 0, outputHeight_ = 0;
};

}  // namespace ebook
