/*
 * Runs the path, jump, shake and punch tweens on real transforms and records what their callbacks
 * see on each update. The recorded waypoints, heights and extremes are compared after a known
 * number of frames, at 60 per second. The callbacks write to locals of the test, so those locals
 * must outlive the tween.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TweenTestUtil.h"
#include "engine/math/Random.h"

using namespace engine;

using Shapes = TweenFixture;

TEST_F(Shapes, PathReportsEveryWaypointInOrder) {
  Transform* t = GameObject::Create("ship")->transform();
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  std::vector<int> reached;
  std::vector<Vector3> where;
  Tween path = Tweens::Path(t, points, 3.0f).SetEase(Ease::Linear).OnWaypointChange([&](int i) {
    reached.push_back(i);
    where.push_back(t->position());
  });
  e.RunFrames(1);
  EXPECT_EQ(reached, (std::vector<int>{0}));  // already on the first point
  e.RunFrames(89);                           // 1.5 s: halfway along the second segment
  EXPECT_NEAR(t->position().y, 0.5f, 1e-3f);
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  e.RunFrames(90);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(t->position(), points.back());
  // Stops the test here on a wrong count, since the loop below indexes where up to 3.
  ASSERT_EQ(where.size(), 4u);
  // Three units in 3 s is 1/60, about 0.0167 units a frame, so a waypoint noticed on the frame
  // after it was passed is still within 0.02.
  for (size_t i = 1; i < 4; ++i) EXPECT_LT(Vector3::Distance(where[i], points[i]), 0.02f);  // within a frame's travel
  EXPECT_FALSE(path.IsActive());
}

TEST_F(Shapes, PathLoopsReportWaypointsBothWaysAndFromAnOffStart) {
  Transform* t = GameObject::Create("platform")->transform();
  t->SetPosition({5, 0, 0});  // not on the path: the first leg runs to waypoint 0
  std::vector<int> reached;
  Tweens::Path(t, {{0, 0, 0}, {0, 2, 0}, {0, 2, 2}}, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnWaypointChange([&](int i) { reached.push_back(i); });
  e.RunFrames(120);
  // Waypoint 2 is the turning point and is reported once, not once for each direction. The last
  // leg then leads from waypoint 0 back to the off-path start.
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 1, 0}));
  EXPECT_EQ(t->position(), Vector3(5, 0, 0));

  // Restarting loops on a closed path reach waypoint 0 again at each lap's end.
  std::vector<int> laps;
  Transform* u = GameObject::Create("hand")->transform();
  Tweens::PathLocal(u, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.5f, true)
      .SetEase(Ease::Linear)
      .SetLoops(2)
      .OnWaypointChange([&](int i) { laps.push_back(i); });
  e.RunFrames(60);
  // The two zeros in the middle are the end of the first lap and the start of the second.
  EXPECT_EQ(laps, (std::vector<int>{0, 1, 2, 0, 0, 1, 2, 0}));
  EXPECT_EQ(u->localPosition(), Vector3(0, 0, 0));
}

TEST_F(Shapes, JumpPeaksAtItsPowerAndLandsOnTheEnd) {
  struct Case {
    int jumps;
    float power;
  };
  for (Case c : {Case{1, 3.0f}, Case{2, 1.5f}}) {
    SCOPED_TRACE(c.jumps);
    Transform* t = GameObject::Create("bot")->transform();
    t->SetPosition({0, 1, 0});
    std::vector<float> heights;
    Tweens::Jump(t, {4, 1, 2}, c.power, c.jumps, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
      // Start and end are both at height 1, so subtracting 1 leaves the hop alone.
      heights.push_back(t->position().y - 1.0f);
    });
    e.RunFrames(60);
    ASSERT_EQ(heights.size(), 60u);
    EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), c.power, 1e-4f);
    if (c.jumps == 2) {
      // Update n is stored at index n - 1: two hops in 60 frames peak at frame 15, index 14, and
      // touch down at frame 30, index 29.
      EXPECT_NEAR(heights[29], 0.0f, 1e-4f);  // landed between the hops, at 0.5 s
      EXPECT_NEAR(heights[14], c.power, 1e-4f);
    }
    EXPECT_EQ(t->position(), Vector3(4, 1, 2));
  }
}

TEST_F(Shapes, ShakesAndPunchesStayWithinTheirStrengthAndEndWhereTheyStarted) {
  // A fixed seed makes the shake repeat from run to run, which the count of moved frames below
  // depends on.
  Random::InitState(7);
  Transform* t = GameObject::Create("icon")->transform();
  t->SetLocalPosition({2, 3, 4});
  const Vector3 origin = t->localPosition();
  float farthest = 0.0f;
  int moved = 0;
  Tweens::ShakeLocalPosition(t, 1.0f, {0.5f, 0.5f, 0.0f}, 10, 90.0f).OnUpdate([&] {
    Vector3 d = t->localPosition() - origin;
    farthest = std::max({farthest, std::fabs(d.x), std::fabs(d.y)});
    EXPECT_EQ(d.z, 0.0f);
    // Counts updates more than 0.1 units from the origin, so a shake that barely moves cannot
    // pass.
    if (d.sqrMagnitude() > 0.01f) ++moved;
  });
  // The punch runs alongside the shake on the same transform; one writes scale and the other
  // position, so they do not disturb each other.
  Tween punch = Tweens::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.5f, 6, 0.5f);
  float biggest = 1.0f, smallest = 1.0f;
  punch.OnUpdate([&] {
    biggest = std::max(biggest, t->localScale().x);
    smallest = std::min(smallest, t->localScale().x);
  });
  e.RunFrames(60);
  EXPECT_LE(farthest, 0.5f + 1e-5f);
  EXPECT_GT(moved, 20);
  EXPECT_EQ(t->localPosition(), origin);
  // The kick reaches about its size; the first swing back is softened by the elasticity.
  EXPECT_LE(biggest, 1.3f + 1e-5f);
  EXPECT_GT(biggest, 1.25f);
  // The lower bound is 1 - 0.3 * 0.5 * 5/6 = 0.875, so the swing back must end up between 0.875
  // and 0.95.
  EXPECT_GE(smallest, 1.0f - 0.3f * 0.5f * (5.0f / 6.0f) - 1e-5f);
  EXPECT_LT(smallest, 0.95f);
  EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));

  // An endless shake keeps shaking around the same spot.
  Tween endless = Tweens::ShakeRotation(t, 0.25f, {0, 0, 20}, 10, 45.0f).SetLoops(-1);
  // 100 frames are six full loops of 15 frames plus 10 more, so the shake is caught in mid-loop
  // and Complete has an offset to undo.
  e.RunFrames(100);
  EXPECT_LE(Quaternion::Angle(Quaternion::identity(), t->localRotation()), 20.01f);
  endless.Complete();
  EXPECT_LT(Quaternion::Angle(Quaternion::identity(), t->localRotation()), 1e-3f);
}
