/*
 * Finds which rows of a box the clip leaves, merges them into separate runs and makes a window of
 * each, as wide as the box within the output.
 */
#include "desktop/RowWindows.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ebook {

namespace {

using Rows = std::vector<std::pair<int, int>>;  // [first, end) output rows

Rows mergedRuns(Rows rows) {
  std::sort(rows.begin(), rows.end());
  Rows merged;
  for (const auto& run : rows) {
    // Runs that touch are joined as well as those that overlap: [2, 5) and [5, 8) become [2, 8),
    // so no row is in two windows.
    if (!merged.empty() && run.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, run.second);
    else
      merged.push_back(run);
  }
  return merged;
}

}  // namespace

std::vector<RowWindow> rowWindows(cairo_t* cr, const Rect& box, int outputWidth, int outputHeight) {
  if (box.empty()) return {};
  // One pixel is added on each side beyond rounding outwards, within the output: 10.3 to 20.2
  // gives columns 9 to 22.
  const int left = std::max(0, int(std::floor(box.left)) - 1), right = std::min(outputWidth, int(std::ceil(box.right)) + 1);
  const int top = std::max(0, int(std::floor(box.top)) - 1), bottom = std::min(outputHeight, int(std::ceil(box.bottom)) + 1);
  if (left >= right || top >= bottom) return {};
  Rows rows;
  const auto add = [&](double x, double y, double w, double h) {
    // A clip rectangle beside the box adds no rows; one that meets it counts by its rows alone.
    if (x >= right || x + w <= left) return;
    const int from = std::max(top, int(std::floor(y))), to = std::min(bottom, int(std::ceil(y + h)));
    if (from < to) rows.emplace_back(from, to);
  };
  cairo_save(cr);
  // Makes cairo report the clip in output pixels, the units of the box.
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  if (list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      add(r.x, r.y, r.width, r.height);
    }
  } else {
    // A clip that cannot be given as rectangles falls back to its extents, which may take in more
    // rows than needed.
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    add(x1, y1, x2 - x1, y2 - y1);
  }
  cairo_rectangle_list_destroy(list);
  cairo_restore(cr);
  std::vector<RowWindow> windows;
  for (const auto& [from, to] : mergedRuns(std::move(rows))) windows.push_back({left, from, right - left, to - from});
  return windows;
}

cairo_matrix_t intoWindow(const cairo_matrix_t& m, const RowWindow& w) {
  return {m.xx, m.yx, m.xy, m.yy, m.x0 - w.left, m.y0 - w.top};
}

}  // namespace ebook
