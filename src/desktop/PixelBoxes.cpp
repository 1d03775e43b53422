/*
 * Splits each axis into runs of pixels with equal coverage, then paints every pairing of a row run
 * with a column run as one box of a single opacity. The boxes go to the attached canvas when there
 * is one, and through cairo's own fill otherwise. The overload with a matrix maps both rectangles
 * to output pixels first and hands them to the other.
 */
#include "desktop/PixelBoxes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/CairoMatrix.hpp"
#include "desktop/PixelCanvas.hpp"

namespace ebook {

namespace {

// Runs of whole pixels along one axis over which a band [lo, hi] and the band [innerLo, innerHi] within
// it each cover the same share of every pixel.
struct Run {
  int from = 0, to = 0;
  double outer = 0, inner = 0;
};

double shareOf(int pixel, double lo, double hi) { return std::max(0.0, std::min(hi, pixel + 1.0) - std::max(lo, double(pixel))); }

// Cutting at the floor and ceiling of each edge leaves no edge inside a longer run, so its first
// pixel speaks for all of it. For 1.25 to 4.5 the cuts are 1, 2, 4, 5 and the shares 0.75, 1, 0.5.
std::vector<Run> runsOf(double lo, double hi, double innerLo, double innerHi) {
  const bool hollow = innerHi > innerLo;
  std::vector<int> cuts;
  for (double v : {lo, hi, innerLo, innerHi}) cuts.insert(cuts.end(), {int(std::floor(v)), int(std::ceil(v))});
  // The first four cuts belong to the outer band; those of an empty inner one would only split
  // runs needlessly.
  if (!hollow) cuts.resize(4);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Run> runs;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const Run run{cuts[i], cuts[i + 1], shareOf(cuts[i], lo, hi), hollow ? shareOf(cuts[i], innerLo, innerHi) : 0};
    if (run.outer > 0) runs.push_back(run);
  }
  return runs;
}

}  // namespace

void paintBoxes(cairo_t* cr, const Color& c, double alpha, const Rect& outer, const Rect& inner) {
  const std::vector<Run> columns = runsOf(outer.left, outer.right, inner.left, inner.right);
  PixelCanvas* canvas = PixelCanvas::of(cr);
  for (const Run& row : runsOf(outer.top, outer.bottom, inner.top, inner.bottom)) {
    for (const Run& column : columns) {
      const double share = row.outer * column.outer - row.inner * column.inner;
      if (share <= 1e-9) continue;
      if (canvas) {
        canvas->fill(c, alpha * std::min(1.0, share), column.from, row.from, column.to - column.from, row.to - row.from);
        continue;
      }
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha * std::min(1.0, share));
      cairo_rectangle(cr, column.from, row.from, column.to - column.from, row.to - row.from);
      cairo_fill(cr);
    }
  }
}

bool paintBoxes(cairo_t* cr, const cairo_matrix_t& m, const Color& c, double alpha, const Rect& outer, const Rect& inner) {
  // Rotation or shear would turn the rectangles off the pixel axes, where shares multiplied per
  // axis no longer hold.
  if (m.xy != 0 || m.yx != 0) return false;
  const Matrix toOutput = matrixOf(m);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  paintBoxes(cr, c, alpha, toOutput.apply(outer), toOutput.apply(inner));
  cairo_restore(cr);
  return true;
}

}  // namespace ebook
