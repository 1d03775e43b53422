/*
 * Breaks shapes into axis-aligned rectangles in output coordinates. opaqueParts() filters by
 * paint, kind and matrix, hands polygons to rectilinearParts() and splits rectangles itself. A
 * polygon is cut into horizontal bands at its distinct corner heights, and each band is swept from
 * left to right with a winding count. An empty result means that no rectangles can be given, and
 * is not an error.
 */
#include "platform/RectilinearParts.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ebook {

std::vector<Rect> rectilinearParts(const ShapeSpec& s, const Matrix& m) {
  const std::size_t n = s.points.size();
  if (s.kind != ShapeSpec::Kind::Polygon || n < 4 || m.b != 0 || m.c != 0) return {};
  std::vector<Point> p(n);
  for (std::size_t i = 0; i < n; ++i) p[i] = m.apply(s.points[i]);
  std::vector<double> ys;
  for (std::size_t i = 0; i < n; ++i) {
    const Point &a = p[i], &b = p[(i + 1) % n];
    if (a.x != b.x && a.y != b.y) return {};
    ys.push_back(a.y);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Rect> parts;
  // An L with corners (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) has the bands 0 to 1 and 1 to 2, which
  // give {0,0,2,1} and {0,1,1,2}.
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const double top = ys[k], bottom = ys[k + 1];
    std::vector<std::pair<double, int>> crossings;  // x, winding step
    for (std::size_t i = 0; i < n; ++i) {
      const Point &a = p[i], &b = p[(i + 1) % n];
      // Each corner height is a cut, so a vertical edge either spans the whole band or misses it.
      // Level edges and repeated points never qualify, because top < bottom.
      if (a.x == b.x && std::min(a.y, b.y) <= top && std::max(a.y, b.y) >= bottom) crossings.emplace_back(a.x, a.y < b.y ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      // Edges at the same x still count towards the winding but leave no gap to fill between them.
      if (winding != 0 && crossings[i + 1].first > crossings[i].first)
        parts.push_back({crossings[i].first, top, crossings[i + 1].first, bottom});
    }
  }
  return parts;
}

std::vector<Rect> opaqueParts(const ShapeSpec& s, const Matrix& m) {
  const bool opaque = s.paint.fill && s.paint.fill->a >= 1 && s.kind != ShapeSpec::Kind::Line;
  if (!opaque || m.b != 0 || m.c != 0) return {};
  if (s.kind == ShapeSpec::Kind::Polygon) return rectilinearParts(s, m);
  if (s.kind != ShapeSpec::Kind::Rect || s.points.size() < 2) return {};
  const Rect box = m.apply(s.bounds());
  // The radius is held to half the shorter side: a 100 by 40 box with radius 30 gets 20, and its
  // two side pieces then have zero height.
  const double radius = std::min({std::max(0.0, s.radius), s.bounds().width() / 2, s.bounds().height() / 2});
  if (radius <= 0) return {box};
  // The radius is in shape units, so each axis scales it separately; abs keeps it positive when
  // the matrix mirrors.
  const double rx = radius * std::abs(m.a), ry = radius * std::abs(m.d);
  return {{box.left + rx, box.top, box.right - rx, box.bottom}, {box.left, box.top + ry, box.left + rx, box.bottom - ry},
          {box.right - rx, box.top + ry, box.right, box.bottom - ry}};
}

}  // namespace ebook
