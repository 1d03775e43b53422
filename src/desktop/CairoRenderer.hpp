#pragma once

#include <cairo.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "desktop/BandIndex.hpp"
#include "desktop/BandTarget.hpp"
#include "desktop/DisplayList.hpp"
#include "platform/FramesAhead.hpp"
#include "platform/FitTransform.hpp"
#include "desktop/ImageCache.hpp"
#include "desktop/Occlusion.hpp"
#include "desktop/ShapePainter.hpp"

namespace ebook {

class Node;
class PixelCanvas;
class Stage;
class TextPainter;
struct DisplayItem;

// Whether pixels that later opaque boxes paint over are skipped, or painted all the same (to compare).
enum class HiddenPixels { Skipped, Painted };

// Draws the stage's display tree into a cairo image surface, the stage fitted to the surface with
// black margins. Only what changed since the previous call is drawn again. A text that turns or
// changes scale is drawn quickly and a little soft, and sharp again once it has kept still a moment. Creating it installs the Pango text measurer on the stage, so text boxes
// match what is drawn; create it before Stage::start().
class CairoRenderer {
 public:
  explicit CairoRenderer(Stage& stage);
  // A renderer that lays its texts out with `text`, whose layouts and masks it shares (a book read
  // again mostly shows the texts it showed before). A picture that cannot be drawn is named on
  // `pictureProblems` (nullptr: nowhere), once.
  CairoRenderer(Stage& stage, std::shared_ptr<TextPainter> text, std::ostream* pictureProblems = &std::cerr);
  ~CairoRenderer();
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  // Brings `target` (an ARGB32 or RGB24 image surface, the same one each call) up to date; returns the
  // pixel rectangles drawn, none when nothing changed.
  std::vector<cairo_rectangle_int_t> render(cairo_surface_t* target);
  // The same, drawn band by band (see BandTarget.hpp): a band visits only the items that reach it.
  std::vector<cairo_rectangle_int_t> render(BandTarget& target);
  void setHiddenPixels(HiddenPixels h) { hiddenPixels_ = h; }
  // The next render draws everything (the target's pixels were lost or replaced).
  void invalidate() { full_ = true; }
  // The next render draws `area` again too (the target lost those pixels).
  void invalidate(const cairo_rectangle_int_t& area) { lost_.push_back(area); }
  // False while the stage changed since the last render, or a soft text is due to be drawn sharp.
  bool upToDate() const;
  // Stage time until a soft text is due to be drawn sharp, or < 0 when none waits.
  double sharpenDueIn() const;
  // Draws ahead, a small piece a call, what the frames the pupil may go to next would bring (see
  // FramesAhead.hpp) into the painters' caches, within their budgets, so that going there takes the
  // layouts and masks ready. True while more remains; for idle moments once the screen has settled.
  bool prepareAhead();
  // Masks of texts and shapes made so far, kept or not: the work that drawing ahead spares a turn.
  std::size_t masksMade() const;
  // The fit of the stage into the last target; maps window pixels to stage coordinates.
  const FitTransform& fit() const { return fit_; }
  const std::shared_ptr<TextPainter>& textPainter() const { return text_; }

 private:
  cairo_region_t* damage(int width, int height);
  void drawBands(BandTarget& target, const cairo_region_t* region);
  void drawRegion(cairo_surface_t* target, const cairo_region_t* region);
  void paintMargins(cairo_t* cr, const cairo_region_t* region, const Rect& stage, bool wholePixels);
  std::optional<std::size_t> coverOf(const cairo_region_t* region) const;
  void drawRange(cairo_t* cr, std::size_t from, std::size_t to, double alpha, const cairo_region_t* clip);
  void drawItem(cairo_t* cr, const DisplayItem& item, double alpha, const cairo_region_t* clip);
  void drawOwn(cairo_t* cr, const DisplayItem& item, double alpha);
  static void adjustColours(cairo_pattern_t* group, double brightness, double opacity);
  void rememberShownMatrices();
  bool moving(const DisplayItem& item) const;
  bool stillSinceShown(const DisplayItem& item) const;
  void takeDueSoftTexts(cairo_region_t* region);
  bool soft(const DisplayItem& item);

  Stage& stage_;
  std::shared_ptr<TextPainter> text_;
  ShapePainter shapes_;
  ImageCache images_;
  DisplayList shown_, next_;
  BandIndex bands_;  // the items of next_ meeting each band being drawn
  Occlusion occlusion_;  // what the band's opaque boxes hide
  HiddenPixels hiddenPixels_ = HiddenPixels::Skipped;
  PixelCanvas* canvas_ = nullptr;  // the band's, while it is drawn on whole pixels
  FitTransform fit_;
  struct SoftText {
    cairo_rectangle_int_t pixels;
    double movedAt;  // stage time
  };
  std::unordered_map<const Node*, Matrix> shownMatrices_;  // where each text and shape of the frame shown was drawn
  std::unordered_map<const Node*, SoftText> soft_;      // texts drawn soft, to draw sharp once still
  std::vector<FramesAhead::Graphic> ahead_;  // what prepareAhead() draws ahead, and how far it got
  std::size_t aheadDone_ = 0;
  bool textsFull_ = false, shapesFull_ = false;  // a painter's budget ran out drawing ahead
  FramesAhead::Signature aheadOf_;
  std::uint64_t aheadRevision_ = 0;
  std::size_t hiddenBefore_ = 0;  // items before this one are covered in all the pixels being drawn
  std::uint64_t revision_ = 0;
  int width_ = 0, height_ = 0;
  bool full_ = true;
  std::vector<cairo_rectangle_int_t> lost_;  // pixels to draw again whatever changed
  bool lastMove_ = false;  // nothing is due after the frame being drawn: it is drawn sharp
};

}  // namespace ebook
