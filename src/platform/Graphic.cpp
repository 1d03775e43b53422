/*
 * Turns hex colour texts into channels from 0 to 1, and tells where a shape lies and whether a
 * point hits it. contains() picks its test by kind: box, ellipse and polygon test their area,
 * while lines and polylines measure the distance to each segment.
 */
#include "platform/Graphic.hpp"

#include <algorithm>
#include <cmath>

namespace ebook {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `count` channels of `width` hex digits each (width 1 repeats the digit: "a" = "aa").
bool readChannels(const std::string& digits, int width, int count, double* out) {
  // Does not check the length: `digits` must hold at least width * count characters, which parse()
  // ensures by its switch on the size.
  for (int i = 0; i < count; ++i) {
    int value = 0;
    for (int d = 0; d < width; ++d) {
      const int v = hexDigit(digits[static_cast<std::size_t>(i * width + d)]);
      if (v < 0) return false;
      value = value * 16 + v;
    }
    // 17 repeats the digit: "a" is 10, and 10 * 17 = 170, the same as "aa" (10 * 16 + 10).
    out[i] = (width == 1 ? value * 17 : value) / 255.0;
  }
  return true;
}

double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  // t is how far along the segment the nearest point lies, 0 for a segment of no length. From
  // (0,0) to (10,0), the point (13,4) gives 1.3, clamped to 1, so the distance is 5.
  double t = lengthSquared == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool insidePolygon(const std::vector<Point>& poly, Point p) {
  bool inside = false;
  // j trails i and starts at the last vertex, so the closing edge is tested too.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // Each edge crossed to the right of p flips the result. A level edge fails the first test, so
    // the division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool insideEllipse(const Rect& box, Point p) {
  const double rx = box.width() / 2, ry = box.height() / 2;
  if (rx <= 0 || ry <= 0) return false;
  const Point c = box.centre();
  const double nx = (p.x - c.x) / rx, ny = (p.y - c.y) / ry;
  return nx * nx + ny * ny <= 1;
}

}  // namespace

std::optional<Color> Color::parse(const std::string& text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  const std::string digits = text.substr(1);
  // Alpha stays 1 for the forms that carry none.
  double channels[4] = {0, 0, 0, 1};
  bool ok = false;
  switch (digits.size()) {
    case 3: ok = readChannels(digits, 1, 3, channels); break;
    case 6: ok = readChannels(digits, 2, 3, channels); break;
    case 8: ok = readChannels(digits, 2, 4, channels); break;
    default: break;
  }
  if (!ok) return std::nullopt;
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

Rect ShapeSpec::bounds() const {
  Rect out;
  // Uniting points puts corners given in any order right; without points the box stays empty.
  for (const Point& p : points) out = out.unite(Rect{p.x, p.y, p.x, p.y});
  return out;
}

bool ShapeSpec::contains(Point local) const {
  if (points.empty()) return false;
  switch (kind) {
    case Kind::Rect: return bounds().contains(local);
    case Kind::Ellipse: return insideEllipse(bounds(), local);
    case Kind::Polygon: return points.size() >= 3 && insidePolygon(points, local);
    case Kind::Line:
    case Kind::Polyline: break;
  }
  // Thin strokes get a minimum grab distance so that a pupil can still hit them.
  const double reach = std::max(paint.strokeWidth / 2, 4.0);
  // A single point has no segment, so the distance to the point itself counts.
  if (points.size() == 1) return std::hypot(local.x - points[0].x, local.y - points[0].y) <= reach;
  for (std::size_t i = 1; i < points.size(); ++i)
    if (distanceToSegment(local, points[i - 1], points[i]) <= reach) return true;
  return false;
}

}  // namespace ebook
