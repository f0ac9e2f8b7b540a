/*
 * Builds shapes as signed distance functions and paints them on a canvas with smooth edges. Each
 * shape is a callable that gives a point's distance to the outline, negative inside, and it holds
 * copies of its parameters. Union, Subtract, Intersect and Grow wrap other shapes and combine
 * those distances. A Board maps each pixel to shape coordinates, with y pointing up, and turns the
 * distance found there into the coverage that Paint blends or Cut erases.
 */
#include "tools/pictures/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace pictures::shapes {

namespace {
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vector2 v) { return std::sqrt(Dot(v, v)); }
// Projects p on the line through a and b and clamps to the ends, which gives strokes their round
// caps. When a and b coincide, t is 0 and the result is the distance to that point.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 pa = p - a, ba = b - a;
  const float len2 = Dot(ba, ba);
  const float t = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return Length(pa - ba * t);
}
}  // namespace

Shape Circle(Vector2 centre, float radius) {
  return [=](Vector2 p) { return Length(p - centre) - radius; };
}

Shape Box(Vector2 centre, Vector2 half, float radius) {
  // A radius larger than a half side would turn the inner box inside out, so the shorter side
  // limits it.
  radius = std::min({radius, half.x, half.y});
  return [=](Vector2 p) {
    const float qx = std::fabs(p.x - centre.x) - (half.x - radius), qy = std::fabs(p.y - centre.y) - (half.y - radius);
    // The first term measures points outside the inner box, the second those within it. With half
    // sides 10 and 5 and radius 2, a point 13 to the right of the centre has qx = 5 and qy = -3,
    // giving 5 + 0 - 2 = 3.
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Segment(Vector2 a, Vector2 b, float halfWidth) {
  return [=](Vector2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

Shape Stroke(std::vector<Vector2> points, float halfWidth, bool closed) {
  return [points = std::move(points), halfWidth, closed](Vector2 p) {
    float d = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
    // With two points the closing segment would repeat the only one there is.
    if (closed && points.size() > 2) d = std::min(d, SegmentDistance(p, points.back(), points.front()));
    if (points.size() == 1) d = Length(p - points[0]);
    return d - halfWidth;
  };
}

Shape Polygon(std::vector<Vector2> v) {
  // Distance to the nearest edge, signed by the crossing rule.
  return [v = std::move(v)](Vector2 p) {
    const size_t n = v.size();
    // Fewer than three corners enclose nothing, so every point counts as far outside.
    if (n < 3) return std::numeric_limits<float>::max();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vector2 e = v[j] - v[i], w = p - v[i];
      const Vector2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
      d = std::min(d, Dot(b, b));
      const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      // Each edge that passes the point's height on one given side flips the sign, so an odd
      // number means inside, whichever way round the corners run.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Shape Ring(Vector2 centre, float radius, float halfWidth) {
  return [=](Vector2 p) { return std::fabs(Length(p - centre) - radius) - halfWidth; };
}

Vector2 OnArc(Vector2 centre, float radius, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

Shape Arc(Vector2 centre, float radius, float halfWidth, float from, float to) {
  const float mid = (from + to) / 2, halfSpan = std::fabs(to - from) / 2;
  const Vector2 a = OnArc(centre, radius, from), b = OnArc(centre, radius, to);
  return [=](Vector2 p) {
    const Vector2 q = p - centre;
    float angle = std::atan2(q.y, q.x) * 180.0f / std::numbers::pi_v<float> - mid;
    // Brings the angle from the arc's middle into -180 to 180, so arcs may cross the atan2 seam.
    // For an arc from 170 to 190, a point at -175 gives -355, which becomes 5 and lies within the
    // half span of 10.
    angle = std::remainder(angle, 360.0f);
    if (std::fabs(angle) <= halfSpan) return std::fabs(Length(q) - radius) - halfWidth;
    // Beyond the span the nearest part is one of the two end points, which rounds the ends.
    return std::min(Length(p - a), Length(p - b)) - halfWidth;
  };
}

Shape ArrowHead(Vector2 tip, Vector2 direction, float length, float halfWidth) {
  const float len = Length(direction);
  const Vector2 d = len > 0 ? direction / len : Vector2(1, 0);
  const Vector2 side(-d.y, d.x), back = tip - d * length;
  return Polygon({tip, back + side * halfWidth, back - side * halfWidth});
}

Shape Union(std::vector<Shape> parts) {
  return [parts = std::move(parts)](Vector2 p) {
    float d = std::numeric_limits<float>::max();
    for (const Shape& s : parts) d = std::min(d, s(p));
    return d;
  };
}

Shape Subtract(Shape from, Shape cut) {
  // Negating `cut` swaps its inside and outside, so a point remains only if it is in `from` and
  // not in `cut`.
  return [from = std::move(from), cut = std::move(cut)](Vector2 p) { return std::max(from(p), -cut(p)); };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](Vector2 p) { return std::max(a(p), b(p)); };
}

Shape Grow(Shape s, float by) {
  return [s = std::move(s), by](Vector2 p) { return s(p) - by; };
}

// Puts the origin in the middle and lets -1 to 1 span the shorter side less the padding: 100 x 60
// pixels with pad 5 gives 25 pixels a unit.
Board Board::Fit(Canvas& canvas, float pad) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  return Board(canvas, {w / 2, h / 2}, (std::min(w, h) - 2 * pad) / 2);
}

template <class Apply>
void Board::Each(const Shape& s, Apply apply) {
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      // Samples at the pixel's centre and flips y, as canvas rows run downwards.
      const Vector2 u((x + 0.5f - centre.x) / scale, (centre.y - (y + 0.5f)) / scale);
      // Scaling turns the distance into pixels, so the edge fades over one pixel at any scale: an
      // outline through the centre gives 0.5, one a quarter pixel short of it 0.25.
      const float coverage = std::clamp(0.5f - s(u) * scale, 0.0f, 1.0f);
      if (coverage > 0) apply(x, y, coverage);
    }
}

void Board::Paint(const Shape& s, const engine::Color& c) {
  Each(s, [&](int x, int y, float coverage) { canvas.Blend(x, y, c, coverage); });
}

void Board::Cut(const Shape& s) {
  Each(s, [&](int x, int y, float coverage) { canvas.Erase(x, y, coverage); });
}

}  // namespace pictures::shapes
