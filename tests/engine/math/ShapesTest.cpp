/*
 * Checks the 2D rectangle and the 3D box on small whole numbers, so that exact comparison works.
 * The two store their shape differently, a corner plus size against a centre plus half-size, and
 * treat edges differently: rectangles that merely touch do not overlap, while touching boxes do
 * intersect.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"

namespace engine {
namespace {

TEST(Rect, EdgesContainsAndOverlaps) {
  Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.xMin(), 10.0f);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMin(), 20.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_TRUE(r.Contains({10, 20}));   // min edge inside
  EXPECT_FALSE(r.Contains({40, 30}));  // max edge outside
  EXPECT_FALSE(r.Contains({25, 60}));
  EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
  EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));  // touching only
  EXPECT_TRUE(r.Overlaps(Rect(0, 0, 100, 100)));   // contains it
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
  // Moving the centre keeps the size: 0 - 30 / 2 = -15 and 0 - 40 / 2 = -20.
  r.SetCenter({0, 0});
  EXPECT_EQ(r, Rect(-15, -20, 30, 40));
}

TEST(Bounds, GrowsContainsAndClamps) {
  Bounds b({0, 0, 0}, {2, 4, 6});
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
  EXPECT_EQ(b.max(), Vector3(1, 2, 3));
  EXPECT_TRUE(b.Contains({1, 2, 3}));
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  // x now spans -1..5, so the centre moves to 2.
  b.Encapsulate(Vector3(5, 0, 0));
  EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
  EXPECT_EQ(b.max(), Vector3(5, 2, 3));
  EXPECT_EQ(b.center, Vector3(2, 0, 0));
  // This box covers y 9..11, which lifts the top from 3 to 11.
  b.Encapsulate(Bounds({0, 10, 0}, {2, 2, 2}));
  EXPECT_EQ(b.max(), Vector3(5, 11, 3));
  EXPECT_EQ(b.ClosestPoint({0, 0, 0}), Vector3(0, 0, 0));
  EXPECT_EQ(b.ClosestPoint({9, -9, 1}), Vector3(5, -2, 1));
  EXPECT_EQ(b.SqrDistance({9, -9, 1}), 16.0f + 49.0f);

  Bounds unit({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));   // touching faces
  EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(unit.Intersects(Bounds({0, 0, -5}, {2, 2, 2})));
  // The amount is added to the full size, so each face moves out by 1.
  unit.Expand(2);
  EXPECT_EQ(unit.size(), Vector3(4, 4, 4));
}

}  // namespace
}  // namespace engine
