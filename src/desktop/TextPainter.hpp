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
#include "desktop/TextLayoutThreads.hpp"
#include "platform/Graphic.hpp"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace ebook {

// Lays texts out with Pango and draws them. Layouts are made once per text and style; at an
// axis-aligned scale a text is rasterised once per scale into a mask and then only composited, since
// rasterising glyphs is most of the cost of a frame. A moving text (its scale or turn changing) is drawn
// from a mask of a nearby scale, stretched, so that an animation neither rasterises every frame nor
// fills the caches with glyphs and masks of scales seen once. Texts are laid out on several Pango
// contexts (see TextLayoutThreads), each face (family and weight) always on the same one, so that
// each font is matched and loaded, and each font file mapped, once; the texts a frame shows for the
// first time are laid out, and their masks made, on the contexts' threads at once.
class TextPainter {
 public:
  // Where the caret of a focused field stands and the other end of its selection (equal when none).
  struct Editing {
    std::size_t caret = 0, anchor = 0;
  };

  // With `contexts` Pango contexts, as many threads laying texts out (1: all on the caller's).
  explicit TextPainter(std::size_t contexts = TextLayoutThreads::contextsWorthHaving());
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // The laid-out box of a text in its local space (for an input field, its box).
  Rect measure(const TextSpec& spec);
  // The glyphs' ink of a text in its local space: what the eye sees of it.
  Rect inkBox(const TextSpec& spec);
  // Everything a text may paint in its local space: glyph ink, its box, a caret.
  Rect paintBox(const TextSpec& spec);
  // Draws the text (an input field with its box, and its caret and selection when `editing` is set) with the cairo
  // context's current matrix; `alpha` multiplies its colours' opacity. A `moving` text is drawn from a
  // stretched mask, a little soft: draw it again once it stops.
  void draw(cairo_t* cr, const TextSpec& spec, double alpha, const Editing* editing, bool moving);
  // Lays the text out and makes the mask it would be drawn from with the matrix `m` (to output pixels),
  // ahead of its first drawing; false, with nothing made, once the masks fill their budget.
  bool prepare(const TextSpec& spec, const Matrix& m);
  // Lays out the texts among `texts` that have no layout yet, and makes the masks they will be drawn
  // from at their matrices, on the contexts' threads; each thread, the caller's among them, then
  // calls `alongside` (work of the frame's that needs no context). Returns once all are done. For the
  // start of a frame, before the texts are measured and drawn.
  void layOutFirstSights(const std::vector<ShownGraphics::Shown<TextSpec>>& texts, const std::function<void()>& alongside);
  // Whether every text among `texts` is laid out already.
  bool laidOut(const std::vector<ShownGraphics::Shown<TextSpec>>& texts) const;
  // Masks made so far, kept or not.
  std::size_t masksMade() const { return masksMade_; }
  // A hash of what decides the text's pixels.
  static std::uint64_t lookOf(const TextSpec& spec);
  // Lets go of the fonts its layouts hold, so that the glyph images their masks were made from may go
  // (see dropUnheldFonts) once the masks a screen needs are made; a mask made later rasterises its
  // glyphs again.
  void letGoOfGlyphs();
  // Ends a frame: drops what was used longest ago once the caches grow too big.
  void endFrame();
  // The bytes of masks kept for later frames.
  void setMaskBudget(std::size_t bytes) { maskBudget_ = bytes; }
  // The output's pixels, across which a moving text is resampled.
  void setOutputSize(int width, int height) { outputWidth_ = width, outputHeight_ = height; }

 private:
  struct Layout;
  struct Mask;
  struct FirstSight;
  Layout& layout(const TextSpec& spec);
  Layout& keep(const std::string& key, std::unique_ptr<Layout> made);
  std::size_t contextFor(const TextSpec& spec, const std::vector<std::size_t>& load);
  static std::unique_ptr<Layout> newLayout(PangoContext* context, const TextSpec& spec, const std::string& key);
  Point layoutOrigin(const TextSpec& spec, const Layout& l) const;
  void drawText(cairo_t* cr, const TextSpec& spec, const Layout& l, double alpha, bool moving);
  void drawStretched(cairo_t* cr, const std::string& key, const Layout& l, Point at, const cairo_matrix_t& m);
  void drawCaret(cairo_t* cr, const TextSpec& spec, const Layout& l, std::size_t caret, double alpha);
  void drawSelection(cairo_t* cr, const TextSpec& spec, const Layout& l, const Editing& editing, double alpha);
  void drawTurned(cairo_t* cr, const Layout& l, Point at, const cairo_matrix_t& m) const;
  void throughRows(cairo_t* cr, const Rect& box, const std::function<void(cairo_t*)>& paint) const;
  const Mask& mask(const std::string& key, const Layout& l, double scale, bool outlines);
  const Mask& maskOnSecondSight(const std::string& key, const Layout& l, double scale, std::unique_ptr<Mask>& once);
  struct MaskArea {
    int x0 = 0, y0 = 0, width = 1, height = 1;
  };
  static MaskArea maskArea(const Layout& l, double scale);
  static bool uniform(double xx, double yx, double xy, double yy);
  bool largerThanOutput(const MaskArea& a) const;
  MaskArea visiblePart(const MaskArea& whole, int x, int y) const;
  std::unique_ptr<Mask> makeMask(const Layout& l, double scale, bool outlines, const MaskArea& area) const;
  static std::unique_ptr<Mask> rasterise(const Layout& l, double scale, bool outlines, const MaskArea& area);
  std::unique_ptr<Mask> takeFirstSight(const std::string& id);
  static std::string keyOf(const TextSpec& spec);
  static std::string maskId(const std::string& key, double scale);

  TextLayoutThreads threads_;
  std::unordered_map<std::string, std::size_t> contextOfFace_;  // by family and weight
  std::vector<std::size_t> facesOfContext_;
  std::unordered_map<std::string, std::unique_ptr<Layout>> layouts_;
  std::unordered_map<std::string, std::unique_ptr<Mask>> masks_;
  // Masks made on the threads for this frame's first sights, until drawn or the frame ends.
  std::unordered_map<std::string, std::unique_ptr<Mask>> firstSights_;
  std::unordered_set<std::string> seenOnce_;  // drawn once, the mask not kept
  std::size_t maskBytes_ = 0;
  std::size_t layoutBytes_ = 0;
  mutable std::size_t masksMade_ = 0;
  std::size_t maskBudget_ = std::size_t(8) << 20;
  std::uint64_t frame_ = 0;
  int outputWidth_ = 0, outputHeight_ = 0;
};

}  // namespace ebook
