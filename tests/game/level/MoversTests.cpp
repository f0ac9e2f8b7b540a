// Moving platforms, the ship with its quay and reseter, springs and zones, with the real rider.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/level/Movers.h"
#include "game/level/Springs.h"
#include "game/rider/RiderZones.h"
#include "tests/game/level/LevelFixture.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Adds a way to put a platform on a route chosen by the test. Spawning, dropping the rider and
// running frames come from LevelTest.
class MoverTest : public LevelTest {
 protected:
  // The platform of a MovingPlatform set, re-routed through `points` (set children).
  MoveObjectB* Platform(const std::vector<Vector3>& route, float timeMove, bool closed, engine::LoopType loop) {
    GameObject* set = Spawn("MovingPlatform", {0, 0, 0});
    if (!set) return nullptr;
    auto* mover = set->GetComponentInChildren<MoveObjectB>();
    // The points of the template are dropped first, so that the path consists of the given route
    // alone.
    mover->points.clear();
    for (size_t i = 0; i < route.size(); ++i) {
      GameObject* p = GameObject::Create("Point" + std::to_string(i));
      p->transform()->SetPosition(route[i]);
      mover->points.emplace_back(p->transform());
    }
    mover->timeMove = timeMove;
    mover->closedPath = closed;
    mover->loopType = loop;
    // Move is called after the fields are set because the path and its looping are made from them.
    // A test that changes a field later has to call Move again, as the look-at test does.
    mover->Move();
    return mover;
  }
  // Lets a test board the ship by calling OnTriggerEnter directly, without moving the rider onto
  // the deck.
  engine::Collider* RiderCollider() const { return rider->GetComponent<engine::Collider>(); }
};

// The rider rides along on both kinds of path, kept on top by his moving zone.
struct CarryCase {
  bool closed;
  engine::LoopType loop;
};

class CarriedOnPlatform : public MoverTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(CarriedOnPlatform, RiderTravelsWithThePlatform) {
  const CarryCase c = GetParam();
  MoveObjectB* mover = Platform({{0, 0, 0}, {0, 0, 8}, {8, 0, 8}}, 4.0f, c.closed, c.loop);
  ASSERT_NE(mover, nullptr);
  DropRider({0, 1.0f, 0}, 1);
  // Adds up the steps of single frames instead of measuring from start to end, so the corner of
  // the route does not shorten the result.
  float travelled = 0;
  Vector3 last = mover->transform()->position();
  for (int i = 0; i < 150; ++i) {
    eng->Frame();
    travelled += Vector3::Distance(last, mover->transform()->position());
    last = mover->transform()->position();
  }
  // Guards the checks below, which a platform standing still would also pass. At an even pace the
  // open route, 16 m in 4 s, gives about 10 m over these 150 frames.
  ASSERT_GT(travelled, 6.0f);
  const Vector3 p = mover->transform()->position();
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_NEAR(Pos().x, p.x, 0.6f);
  EXPECT_NEAR(Pos().z, p.z, 0.6f);
  EXPECT_NEAR(Pos().y, p.y + kRestOnSlab, 0.1f);
  // He is carried by being made a child of the platform's MovingZone, so its movement is passed on
  // to him through the transform.
  EXPECT_EQ(rider->transform()->parent(), mover->transform()->Find("MovingZone"));
}

INSTANTIATE_TEST_SUITE_P(Paths, CarriedOnPlatform,
                         ::testing::Values(CarryCase{false, engine::LoopType::Yoyo},
                                           CarryCase{true, engine::LoopType::Restart}));

TEST_F(MoverTest, ClosedPathComesBackThroughTheFirstPointAndYoyoRetracesItsPoints) {
  const std::vector<Vector3> route = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  MoveObjectB* loop = Platform(route, 2.0f, true, engine::LoopType::Restart);
  // Three route points and the first one repeated at the end make four, which is what closes the
  // loop.
  ASSERT_EQ(loop->Path().size(), 4u);
  EXPECT_EQ(loop->Path().back(), route.front());
  // One pass (120 frames) ends on the first point; the next pass heads for the second again.
  eng->RunFrames(120);
  // The closed route is 10 + 10 + 14.1 m, about 0.28 m a frame over 120 frames, so the tolerance
  // of 0.3 allows for roughly one frame of difference.
  EXPECT_LT(Vector3::Distance(loop->transform()->position(), route[0]), 0.3f);
  eng->RunFrames(10);
  // Ten frames on it must be on the first leg, with x growing and z at 0. Going back along the
  // closing diagonal would raise z as well.
  EXPECT_GT(loop->transform()->position().x, 0.5f);
  EXPECT_LT(loop->transform()->position().z, 0.1f);

  // Takes away the first set before the second is spawned at the same place.
  engine::Destroy(loop->transform()->parent()->gameObject());
  MoveObjectB* yoyo = Platform(route, 2.0f, false, engine::LoopType::Yoyo);
  eng->RunFrames(120);
  EXPECT_LT(Vector3::Distance(yoyo->transform()->position(), route[2]), 0.3f);
  // On the way back it passes the middle point again and never cuts across the loop.
  bool passedMiddle = false;
  bool offPath = false;
  for (int i = 0; i < 120; ++i) {
    eng->Frame();
    const Vector3 p = yoyo->transform()->position();
    passedMiddle = passedMiddle || Vector3::Distance(p, route[1]) < 0.3f;
    // The legs run along z = 0 and then along x = 10. A position such as (5, 0, 5) is on neither,
    // and that is where a shortcut from the last point to the first would pass.
    offPath = offPath || (p.x < 9.9f && p.z > 0.1f);
  }
  EXPECT_TRUE(passedMiddle);
  EXPECT_FALSE(offPath);
  EXPECT_LT(Vector3::Distance(yoyo->transform()->position(), route[0]), 0.3f);
}

TEST_F(MoverTest, LookAtTargetTurnsOnlyAboutTheVerticalOnASteepPath) {
  // Both legs climb steeply, 10 up for 3 forward and then 10 up for 6 sideways, so facing the next
  // point directly would tilt the platform.
  MoveObjectB* mover = Platform({{0, 0, 0}, {0, 10, 3}, {6, 20, 3}}, 3.0f, false, engine::LoopType::Yoyo);
  mover->lookAtTarget = true;
  mover->rotationSpeed = 20;
  // Platform has already started the movement without the look-at setting, so it is started again
  // with it.
  mover->Move();
  bool level = true;
  for (int i = 0; i < 240; ++i) {
    eng->Frame();
    const Vector3 f = mover->transform()->forward();
    // A level forward axis rules out pitch and an upright up axis rules out roll. The 240 frames
    // outlast the 3 s pass, so part of the way back is checked too.
    level = level && std::abs(f.y) < 1e-3f && mover->transform()->up().y > 0.999f;
  }
  EXPECT_TRUE(level);
  // It did turn: facing +x on the second leg or +z on the first.
  EXPECT_GT(Quaternion::Angle(mover->transform()->rotation(), Quaternion::identity()), 1.0f);
}

TEST_F(MoverTest, ShipSailsOnceWaitsAtTheEndAndIsBackAtItsQuayOnRevive) {
  GameObject* set = Spawn("Ship", {0, 0, 0});
  ASSERT_NE(set, nullptr);
  auto* ship = set->GetComponentInChildren<ShipB>();
  ASSERT_NE(ship, nullptr);
  GameObject* guide = ship->guide.get();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->activeSelf());
  EXPECT_FALSE(ship->isMoved);

  DropRider({0, 1.0f, 0}, 3);  // onto the deck, inside the boarding trigger
  ASSERT_TRUE(ship->isMoved);
  EXPECT_FALSE(guide->activeSelf());
  EXPECT_FALSE(ship->_collider->enabled());
  // Keeps the handle of the running tween. A restarted voyage would have a different one, so
  // equality shows that the second boarding changed nothing.
  const engine::Tween voyage = ship->moveTween;
  ship->OnTriggerEnter(RiderCollider());  // boarding again does not restart the voyage
  EXPECT_TRUE(ship->moveTween == voyage);

  // The distance takes 4 s, or 240 frames, which leaves 30 frames to spare.
  eng->RunFrames(270);  // 20 m at 5 m/s
  const Vector3 end = set->transform()->Find("Route/P1")->position();
  EXPECT_LT(Vector3::Distance(ship->transform()->position(), end), 0.05f);
  // The tween is over but isMoved stays true, so a ship waiting at the end still counts as having
  // sailed until it is reset.
  EXPECT_FALSE(ship->moveTween.IsActive());
  EXPECT_TRUE(ship->isMoved);
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_NEAR(Pos().z, end.z, 1.0f);  // carried aboard

  rider->Die(true);
  // He is moved 20 m away before the revive, so that he is not on the deck when the ship is back
  // at its quay.
  rider->SetPosition({20, 0.1f, 0}, Quaternion::identity());
  rider->Revive();
  EXPECT_FALSE(ship->isMoved);
  EXPECT_TRUE(guide->activeSelf());
  EXPECT_TRUE(ship->_collider->enabled());
  // No frame has run since Revive, so the ship is put back at once and does not sail home.
  EXPECT_LT(Vector3::Distance(ship->transform()->position(), Vector3(0, 0, 0)), 1e-4f);

  // And sails again when boarded.
  ship->OnTriggerEnter(RiderCollider());
  eng->RunFrames(60);
  // One second at 5 m/s is 5 m; asking for 3 leaves some room.
  EXPECT_GT(ship->transform()->position().z, 3.0f);
}

TEST_F(MoverTest, ReseterSendsItsShipBackAndArrivingShipsTurnBackToTheQuayFacing) {
  GameObject* set = Spawn("Ship", {0, 0, 0});
  auto* ship = set->GetComponentInChildren<ShipB>();
  engine::Transform* quay = set->transform()->Find("Route/Quay");
  // The voyage runs along +z while the quay now faces +x, so the ship has a real turn to make when
  // it comes back.
  quay->SetRotation(Quaternion::Euler(0, 90, 0));
  ship->ResetPosition();
  GameObject* reseter = Spawn("TransportReseter", {30, 1, 0});
  reseter->GetComponent<TransportReseterB>()->transporter.Reset(ship);
  // Gives the rider something to stand on inside the reseter, 30 m away from the ship.
  Box("Floor", {30, -0.25f, 0}, {10, 0.5f, 10});

  ship->OnTriggerEnter(RiderCollider());
  eng->RunFrames(120);
  ASSERT_TRUE(ship->isMoved);
  ASSERT_GT(ship->transform()->position().z, 5.0f);

  DropRider({30, 0.1f, 0}, 3);
  EXPECT_FALSE(ship->isMoved);
  // The position is restored within the three frames of the drop, whereas the rotation below takes
  // longer.
  EXPECT_LT(ship->transform()->position().magnitude(), 1e-4f);
  // Turns back to the quay's facing over the following frames, not at once.
  const float before = Quaternion::Angle(ship->transform()->rotation(), quay->rotation());
  eng->RunFrames(120);
  // At least nine tenths of the turn must be done: 80 degrees may leave 8. For small angles the
  // limit is 1 degree, so a start of 5 is not held to 0.5.
  EXPECT_LT(Quaternion::Angle(ship->transform()->rotation(), quay->rotation()), std::max(1.0f, before * 0.1f));
}

// Highest point of the rider over `frames`.
static float Apex(engine::Engine& e, Biker* r, int frames) {
  // Starts from the current height, so a rider who only falls gives back the height he began at.
  float top = r->transform()->position().y;
  for (int i = 0; i < frames; ++i) {
    e.Frame();
    top = std::max(top, r->transform()->position().y);
  }
  return top;
}

TEST_F(MoverTest, SpringThrowsTheRiderUpWithOrWithoutItsAnimation) {
  GameObject* withAnim = Spawn("Spring", {0, 0, 0});
  ASSERT_NE(withAnim->GetComponent<OrvExtension::Animation::SpringAnimation>(), nullptr);
  GameObject* bare = Box("BareSpring", {10, 0, 0}, {1.5f, 0.25f, 1.5f});
  bare->AddComponent<SpringB>()->force = 20;

  const float g = rider->Gravity();
  for (float x : {0.0f, 10.0f}) {
    rider->SetPosition({x, 1.0f, 0}, Quaternion::identity());
    const float top = Apex(*eng, rider, 60);
    // A throw at speed v rises v * v / (2 * g). With v = 20 and g = 20, for example, that is 10 m,
    // and 60% of it above the starting height of 1 m means passing 7 m. The 20 is used for both
    // springs, so a much weaker Spring template would fail here.
    EXPECT_GT(top, 1.0f + 0.6f * 20 * 20 / (2 * g)) << x;
    EXPECT_TRUE(rider->IsAlive());
  }
}

TEST_F(MoverTest, SpringBombExplodesWhenLandedOnAndOnlyThrowsFromTheSide) {
  Box("Floor", {0, -0.25f, 0}, {30, 0.5f, 30});
  GameObject* bomb = Spawn("SpringBomb", {0, 0.3f, 0});
  ASSERT_NE(bomb, nullptr);
  const float force = bomb->GetComponent<SpringBombB>()->force;
  // The rise of a single throw, worked out from the template's own force so that the bounds below
  // follow it when it is tuned.
  const float once = force * force / (2 * rider->Gravity());

  rider->SetPosition({0, 1.5f, 0}, Quaternion::identity());
  float top = Pos().y;
  // Stops at the frame in which the bomb switches off, so the explosion is counted while it is
  // still active.
  for (int i = 0; i < 30 && bomb->activeSelf(); ++i) eng->Frame();
  EXPECT_FALSE(bomb->activeSelf());
  EXPECT_EQ(ActiveEffects("Explosion"), 1);  // before it recycles itself
  top = std::max(top, Apex(*eng, rider, 60));
  EXPECT_FALSE(bomb->activeSelf());
  EXPECT_GT(top, 0.6f + 0.6f * once);
  EXPECT_LT(top, 1.5f + 1.2f * once);  // thrown once, not again on the way down

  // He is set down 10 m away first, since the revived bomb would otherwise be right beneath him.
  rider->SetPosition({10, 0.1f, 0}, Quaternion::identity());
  rider->Revive();
  EXPECT_TRUE(bomb->activeSelf());
  eng->RunFrames(60);

  // From the side: thrown, and the bomb stays.
  rider->SetPosition({1.3f, 0.0f, 0}, Quaternion::identity());
  const float sideTop = Apex(*eng, rider, 40);
  EXPECT_GT(sideTop, 0.5f * once);
  EXPECT_TRUE(bomb->activeSelf());
}

TEST_F(MoverTest, ConveyorPushesTheRiderAlongItsForwardAxis) {
  Box("Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  GameObject* zone = Spawn("ConveyorZone", {0, 0, 0});
  // A quarter turn about the vertical takes the forward axis from +z to +x, so a push along a
  // fixed world axis would fail the two checks below.
  zone->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // pushes towards +x
  DropRider({0, 0.1f, 0}, 40);
  EXPECT_GT(Pos().x, 1.0f);
  EXPECT_NEAR(Pos().z, 0.0f, 0.2f);
  // Outside the belt nothing pushes him.
  rider->SetPosition({0, 0.1f, 15}, Quaternion::identity());
  // The first 60 frames let the speed from the belt die out; the 40 after them measure whether
  // anything still moves him.
  eng->RunFrames(60);
  const Vector3 rest = Pos();
  eng->RunFrames(40);
  EXPECT_LT(Vector3::Distance(Pos(), rest), 0.05f);
}

}  // namespace
}  // namespace game::testing
