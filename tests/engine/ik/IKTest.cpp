#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/core/detail/Json.h"
#include "engine/core/Reflect.h"
#include "engine/core/detail/Serialization.h"
#include "engine/ik/AimIK.h"
#include "engine/ik/IKSolver.h"
#include "engine/ik/TwoBoneIK.h"

using namespace engine;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An arm along +X: shoulder at (0, 1, 0), elbow 0.3 further, hand 0.25 beyond the elbow.
class Limbs : public testing::Test {
 protected:
  Limbs() {
    Log::SetConsoleEnabled(false);
    shoulder = GameObject::Create("shoulder")->transform();
    shoulder->SetPosition({0, 1, 0});
    elbow = GameObject::Create("elbow")->transform();
    elbow->SetParent(shoulder, false);
    elbow->SetLocalPosition({0.3f, 0, 0});
    hand = GameObject::Create("hand")->transform();
    hand->SetParent(elbow, false);
    hand->SetLocalPosition({0.25f, 0, 0});
    // A slight bend down, as an animated pose would have.
    elbow->SetLocalRotation(Quaternion::Euler(0, 0, -20));
  }
  ~Limbs() override { Log::SetConsoleEnabled(true); }

  void ExpectBoneLengthsKept() {
    EXPECT_NEAR(Vector3::Distance(shoulder->position(), elbow->position()), 0.3f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(elbow->position(), hand->position()), 0.25f, 1e-4f);
  }

  Engine e;
  Transform* shoulder;
  Transform* elbow;
  Transform* hand;
};

}  // namespace

TEST_F(Limbs, TwoBoneReachesReachableTargetsWithinAMillimetre) {
  const Vector3 targets[] = {{0.3f, 1.2f, 0.1f}, {0.1f, 0.7f, -0.2f}, {-0.2f, 1.1f, 0.3f}, {0.06f, 1.0f, 0.0f}};
  for (const Vector3& target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << "," << target.y << "," << target.z);
    ASSERT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, target, nullptr, 1.0f));
    EXPECT_LT(Vector3::Distance(hand->position(), target), 1e-3f);
    ExpectBoneLengthsKept();
  }
}

TEST_F(Limbs, TwoBoneStretchesTowardAnUnreachableTarget) {
  const Vector3 target{2.0f, 2.0f, 1.0f};
  ASSERT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, target, nullptr, 1.0f));
  Vector3 dir = (target - shoulder->position()).normalized();
  EXPECT_LT(Vector3::Distance(hand->position(), shoulder->position() + dir * 0.55f), 1e-3f);
  EXPECT_LT(Vector3::Distance(elbow->position(), shoulder->position() + dir * 0.3f), 1e-3f);
}

TEST_F(Limbs, TwoBoneBendsTowardThePole) {
  const Vector3 target{0.4f, 1.0f, 0.0f};
  for (float side : {1.0f, -1.0f}) {
    Vector3 pole{0.2f, 1.0f, side};
    ASSERT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, target, &pole, 1.0f));
    EXPECT_LT(Vector3::Distance(hand->position(), target), 1e-3f);
    // The elbow leaves the shoulder-target line toward the pole's side and stays in its plane.
    EXPECT_GT(elbow->position().z * side, 0.1f);
    EXPECT_NEAR(elbow->position().y, 1.0f, 1e-3f);
    ExpectBoneLengthsKept();
  }
}

TEST_F(Limbs, TwoBoneDegenerateTargetsGiveNoNaN) {
  // At the shoulder, on it exactly, and with the pole on the reach line.
  Vector3 onLine{1.0f, 1.0f, 0.0f};
  const Vector3 targets[] = {{0, 1, 0}, {0.0001f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}};
  for (const Vector3& target : targets) {
    ASSERT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, target, &onLine, 1.0f));
    EXPECT_TRUE(Finite(elbow->position()));
    EXPECT_TRUE(Finite(hand->position()));
    ExpectBoneLengthsKept();
  }
  // Folded as far as it goes: the hand is as close as the bone lengths allow.
  EXPECT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, {0, 1, 0}, nullptr, 1.0f));
  EXPECT_NEAR(Vector3::Distance(hand->position(), shoulder->position()), 0.05f, 1e-3f);
  // A chain that is not one bone under the next is refused untouched.
  EXPECT_FALSE(IKSolver::SolveTwoBone(elbow, shoulder, hand, {0, 0, 0}, nullptr, 1.0f));
}

TEST_F(Limbs, TwoBoneWeightBlendsFromThePose) {
  const Vector3 start = hand->position();
  const Vector3 target{0.2f, 1.3f, 0.2f};
  ASSERT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, target, nullptr, 0.0f));
  EXPECT_EQ(hand->position(), start);
  ASSERT_TRUE(IKSolver::SolveTwoBone(shoulder, elbow, hand, target, nullptr, 0.5f));
  float d = Vector3::Distance(hand->position(), target);
  EXPECT_GT(d, 0.01f);
  EXPECT_LT(d, Vector3::Distance(start, target));
}

class Animator : public Component {
 public:
  Transform* bone = nullptr;
  // Stands in for animation: poses the elbow every frame before the solver runs.
  void Update() override { bone->SetLocalRotation(Quaternion::Euler(0, 0, -20)); }
};

TEST_F(Limbs, TwoBoneComponentPutsTheHandOnTheGripEachLateUpdate) {
  Transform* grip = GameObject::Create("grip")->transform();
  grip->SetPosition({0.35f, 0.8f, 0.15f});
  grip->SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* rig = GameObject::Create("rig");
  rig->AddComponent<Animator>()->bone = elbow;
  auto* ik = rig->AddComponent<TwoBoneIK>();
  ik->SetBones(shoulder, elbow, hand);
  ik->SetTarget(grip);
  ik->SetRotationWeight(1.0f);
  e.RunFrames(1);
  EXPECT_LT(Vector3::Distance(hand->position(), grip->position()), 1e-3f);
  EXPECT_LT(Quaternion::Angle(hand->rotation(), grip->rotation()), 0.1f);
  grip->SetPosition({0.1f, 1.3f, -0.3f});
  e.RunFrames(1);
  EXPECT_LT(Vector3::Distance(hand->position(), grip->position()), 1e-3f);

  LogCapture log;
  auto* broken = rig->AddComponent<TwoBoneIK>();
  broken->SetTarget(grip);
  e.RunFrames(3);
  EXPECT_EQ(log.Count("TwoBoneIK on 'rig'"), 1u);  // said once, not every frame
}

TEST_F(Limbs, AimPointsTheAxisAtTheTarget) {
  // A spine of two bones with a head offset in front of the last: the head's +Z must aim.
  Transform* head = GameObject::Create("head")->transform();
  head->SetParent(hand, false);
  head->SetLocalPosition({0.05f, 0.1f, 0.0f});
  const Vector3 targets[] = {{0, 3, 2}, {-2, 0, 1}, {1, 1, -3}};
  for (const Vector3& target : targets) {
    ASSERT_TRUE(IKSolver::SolveAim({elbow, hand}, head, Vector3::forward(), target, 1.0f, 8));
    EXPECT_LT(Vector3::Angle(head->forward(), target - head->position()), 0.5f);
  }
  // Through the component, with half the weight: part of the way.
  Transform* target = GameObject::Create("look")->transform();
  target->SetPosition({3, 1, 0});
  GameObject* rig = GameObject::Create("rig");
  auto* aim = rig->AddComponent<AimIK>();
  aim->SetBones({elbow, hand});
  aim->SetAimTransform(head);
  aim->SetTarget(target);
  float before = Vector3::Angle(head->forward(), target->position() - head->position());
  aim->SetWeight(0.5f);
  aim->Solve();
  float half = Vector3::Angle(head->forward(), target->position() - head->position());
  EXPECT_LT(half, before - 5.0f);
  EXPECT_GT(half, 1.0f);
  aim->SetWeight(1.0f);
  e.RunFrames(1);
  EXPECT_LT(Vector3::Angle(head->forward(), target->position() - head->position()), 1.0f);
  // A target on the aim point itself changes nothing and gives no NaN.
  EXPECT_TRUE(IKSolver::SolveAim({elbow, hand}, head, Vector3::forward(), head->position(), 1.0f));
  EXPECT_TRUE(Finite(head->forward()));
}

TEST_F(Limbs, ComponentsAreMadeByNameAndReadTheirFields) {
  GameObject* rig = GameObject::Create("rig");
  auto* ik = dynamic_cast<TwoBoneIK*>(ComponentRegistry::Create("TwoBoneIK", rig));
  ASSERT_NE(ik, nullptr);
  auto* aim = dynamic_cast<AimIK*>(ComponentRegistry::Create("AimIK", rig));
  ASSERT_NE(aim, nullptr);
  auto fields = ParseJson(R"({"weight": 0.25, "rotationWeight": 1})", "test");
  ASSERT_TRUE(fields);
  JsonFieldReader reader(*fields, "test", "", "component TwoBoneIK");
  reader.Read(*ik);
  EXPECT_EQ(reader.errors(), 0);
  EXPECT_FLOAT_EQ(ik->Weight(), 0.25f);
  EXPECT_FLOAT_EQ(ik->RotationWeight(), 1.0f);
}
