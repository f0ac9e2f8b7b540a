// Vector shapes for the interface sprites: each shape is a signed distance (negative inside)
// in art units, so edges are anti-aliased exactly at any picture size. Units: the art box runs
// from -1 to 1 on both axes, y up.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "tools/pictures/Canvas.h"

namespace pictures::shapes {

using engine::Vector2;
using Shape = std::function<float(Vector2)>;

Shape Circle(Vector2 centre, float radius);
// A box of half extents `half` with corners rounded by `radius`.
Shape Box(Vector2 centre, Vector2 half, float radius = 0);
// A stroke of half width `halfWidth` from a to b with round ends.
Shape Segment(Vector2 a, Vector2 b, float halfWidth);
// A stroke along the points (round joins and ends), closed back to the first when asked.
Shape Stroke(std::vector<Vector2> points, float halfWidth, bool closed = false);
// A filled polygon (any winding, not self-crossing).
Shape Polygon(std::vector<Vector2> points);
// A ring of half width `halfWidth` on the circle of `radius`.
Shape Ring(Vector2 centre, float radius, float halfWidth);
// An arc stroke from angle `from` to `to` (degrees, counter-clockwise from +x), round ends.
Shape Arc(Vector2 centre, float radius, float halfWidth, float from, float to);
// Points on that arc, for arrowheads and strokes that follow it.
Vector2 OnArc(Vector2 centre, float radius, float degrees);
// A triangular arrowhead with its tip at `tip`, pointing along `direction`.
Shape ArrowHead(Vector2 tip, Vector2 direction, float length, float halfWidth);

Shape Union(std::vector<Shape> parts);
Shape Subtract(Shape from, Shape cut);
Shape Intersect(Shape a, Shape b);
// The shape grown outward by `by` (negative shrinks), its corners rounding.
Shape Grow(Shape s, float by);

// Draws shapes onto a canvas: art units map to pixels around `centre` (pixels, y down) at
// `scale` pixels a unit. Coverage is one pixel's ramp across the edge.
class Board {
 public:
  Board(Canvas& canvas, Vector2 centre, float scale) : canvas(canvas), centre(centre), scale(scale) {}
  // The art box (-1..1) filling the canvas but for `pad` pixels on each side.
  static Board Fit(Canvas& canvas, float pad);

  void Paint(const Shape& s, const engine::Color& c);
  // Takes the shape out of what is drawn (a see-through cut).
  void Cut(const Shape& s);
  Vector2 ToPixels(Vector2 units) const { return {centre.x + units.x * scale, centre.y - units.y * scale}; }
  float Scale() const { return scale; }

 private:
  template <class Apply>
  void Each(const Shape& s, Apply apply);
  Canvas& canvas;
  Vector2 centre;
  float scale;
};

}  // namespace pictures::shapes
