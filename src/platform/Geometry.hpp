#pragma once

#include <algorithm>
#include <cmath>

namespace ebook {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned box; an empty box (the default) is the neutral element of unite().
struct Rect {
  double left = 0, top = 0, right = -1, bottom = -1;

  static Rect ofSize(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }
  bool empty() const { return right < left || bottom < top; }
  double width() const { return empty() ? 0 : right - left; }
  double height() const { return empty() ? 0 : bottom - top; }
  Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool contains(Point p) const { return !empty() && p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  bool intersects(const Rect& o) const {
    return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
  double overlapArea(const Rect& o) const {
    if (!intersects(o)) return 0;
    return (std::min(right, o.right) - std::max(left, o.left)) * (std::min(bottom, o.bottom) - std::max(top, o.top));
  }
  Rect unite(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const Matrix&, const Matrix&) = default;

  static Matrix of(double x, double y, double sx, double sy, double rotationDeg) {
    const double r = rotationDeg * M_PI / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  Matrix operator*(const Matrix& m) const {  // this after m
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Squashes its space to a line or a point (a clip scaled to 0 as it pops up), or holds a number
  // that is not finite: what it maps paints nothing.
  bool flattened() const {
    const double det = a * d - b * c;
    return !std::isfinite(det) || std::abs(det) < 1e-12 || !std::isfinite(tx) || !std::isfinite(ty);
  }
  Matrix inverse() const {
    const double det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  Rect apply(const Rect& r) const {
    if (r.empty()) return r;
    Rect out;
    for (Point p : {Point{r.left, r.top}, Point{r.right, r.top}, Point{r.left, r.bottom}, Point{r.right, r.bottom}})
      out = out.unite(Rect{apply(p).x, apply(p).y, apply(p).x, apply(p).y});
    return out;
  }
};

}  // namespace ebook
