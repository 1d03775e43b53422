/*
 * Cuts a polygon with only horizontal and vertical edges into rectangles, one band between
 * neighbouring vertex heights at a time, filling by the nonzero winding rule. An empty result
 * means that the shape or matrix does not fit, or that the polygon has no area.
 */
#include "desktop/RectilinearParts.hpp"

#include <algorithm>
#include <utility>

namespace ebook {

std::vector<Rect> rectilinearParts(const ShapeSpec& s, const cairo_matrix_t& m) {
  const std::size_t n = s.points.size();
  if (s.kind != ShapeSpec::Kind::Polygon || n < 4 || m.xy != 0 || m.yx != 0) return {};
  std::vector<Point> p(n);
  for (std::size_t i = 0; i < n; ++i) p[i] = {m.xx * s.points[i].x + m.x0, m.yy * s.points[i].y + m.y0};
  std::vector<double> ys;
  for (std::size_t i = 0; i < n; ++i) {
    const Point &a = p[i], &b = p[(i + 1) % n];
    if (a.x != b.x && a.y != b.y) return {};
    ys.push_back(a.y);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Rect> parts;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const double top = ys[k], bottom = ys[k + 1];
    std::vector<std::pair<double, int>> crossings;  // x, winding step
    for (std::size_t i = 0; i < n; ++i) {
      const Point &a = p[i], &b = p[(i + 1) % n];
      // No vertex lies inside a band, so a vertical edge crosses it wholly or not at all;
      // horizontal edges never pass, as top is less than bottom.
      if (a.x == b.x && std::min(a.y, b.y) <= top && std::max(a.y, b.y) >= bottom) crossings.emplace_back(a.x, a.y < b.y ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      // Coinciding edges give no width, but their steps still count in the winding.
      if (winding != 0 && crossings[i + 1].first > crossings[i].first)
        parts.push_back({crossings[i].first, top, crossings[i + 1].first, bottom});
    }
  }
  return parts;
}

}  // namespace ebook
