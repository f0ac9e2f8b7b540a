// AgentController: link jumps (turn, flight, landing, bonus height, post-jump acceleration),
// the steering angle, and an agent switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "tests/game/bots/BotTestSupport.h"

namespace game {
namespace {

using bots_test::GapCourse;
using bots_test::MakeAgentBot;
using engine::Vector3;

// Both platform tops lie at y 0, so the peak is also the height above the ground. The two bands
// differ by exactly the bonus: 0.8 to 1.3 with none, 2.8 to 3.3 with a bonus of 2.
struct JumpCase {
  float bonus;
  float minPeak, maxPeak;  // highest point of the flight
};

class AgentJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(AgentJump, TurnsFliesWithLinkBonusLandsAndBoostsAccelerationForAWhile) {
  auto eng = test::MakeGameTestEngine("bots-agent-jump");
  GapCourse course;
  course.extension->BonusForce = GetParam().bonus;
  AgentController* c = MakeAgentBot({0, 0, -5});
  c->changeAccelAfterOffMeshLink = true;
  c->accelAfterOffMeshLink = 50;
  c->timeChangeAccel = 0.5f;
  c->UpdateAcceleration(30);
  // z 30 is on platform B, so the only way there is the link from z 4 to z 10.
  c->SetDestination({0, 0, 30});

  ASSERT_TRUE(eng->RunUntil([&] { return c->isJumping(); }, 60 * 5));
  EXPECT_TRUE(c->isOnOffMeshLink());
  EXPECT_NEAR(c->jumpDestination().z, 10, 0.3f);
  // Destinations given during a jump are dropped.
  c->SetDestination({0, 0, -8});
  EXPECT_NEAR(c->Agent()->destination().z, 30, 0.5f);

  // Read before the flight moves the bot, since the expected flight time is measured from here.
  // Taking off at z 4 gives (10 - 4) * 0.1 s * 60 = 36 frames.
  const float takeOffZ = c->transform()->position().z;
  int flightFrames = 0;
  float peak = -100;
  ASSERT_TRUE(eng->RunUntil(
      [&] {
        // isJumping() also covers the turn before take-off, so only frames with an active tween
        // count as flight.
        if (c->jumpTween().IsActive()) ++flightFrames;
        peak = std::max(peak, c->transform()->position().y);
        return !c->isJumping();
      },
      60 * 5));
  EXPECT_GE(peak, GetParam().minPeak);
  EXPECT_LE(peak, GetParam().maxPeak);
  // baseJumpTime 0.1 s per metre over about 6 m.
  const float expected = (10 - takeOffZ) * 0.1f * 60;
  EXPECT_NEAR(flightFrames, expected, 3);
  EXPECT_FALSE(c->Agent()->isOnOffMeshLink());
  EXPECT_NEAR(c->transform()->position().z, 10, 0.5f);

  // The post-jump acceleration holds back a new normal one until it ends (real time).
  EXPECT_TRUE(c->isCheatingAcceleration());
  EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 50);
  // The 7 is kept, not lost: the agent stays at 50 for now and shows 7 once the boost has ended.
  c->UpdateAcceleration(7);
  EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 50);
  float lowestZ = 100;  // it never slides back over the gap after landing
  // 36 frames are 0.6 s at 60 a second, just past the 0.5 s of timeChangeAccel.
  for (int i = 0; i < 36; ++i) {
    eng->RunFrames(1);
    lowestZ = std::min(lowestZ, c->transform()->position().z);
  }
  EXPECT_GT(lowestZ, 9.4f);
  EXPECT_FALSE(c->isCheatingAcceleration());
  EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 7);

  // The destination was set once, before the jump, so getting here shows that the path goes on
  // after the landing.
  ASSERT_TRUE(eng->RunUntil([&] { return c->transform()->position().z > 29; }, 60 * 10));
}

INSTANTIATE_TEST_SUITE_P(Bonus, AgentJump,
                         ::testing::Values(JumpCase{0, 0.8f, 1.3f}, JumpCase{2, 2.8f, 3.3f}));

TEST(AgentController, AShortJumpStillTakesTheShortestTime) {
  auto eng = test::MakeGameTestEngine("bots-agent-short");
  GapCourse course;
  AgentController* c = MakeAgentBot({0, 0, 0});
  // One metre at 0.1 s per metre would take 6 frames; the minimum of 0.5 s raises that to 30.
  c->minJumpTime = 0.5f;
  c->Jump({0, 0, 1}, 0);  // already facing it: flies from the next frame
  int flightFrames = 0;
  ASSERT_TRUE(eng->RunUntil(
      [&] {
        if (c->jumpTween().IsActive()) ++flightFrames;
        // Without the flightFrames check the wait could end before the flight has begun.
        return flightFrames > 0 && !c->isJumping();
      },
      120));
  EXPECT_NEAR(flightFrames, 30, 2);
}

TEST(AgentController, StopJumpKillsTheFlightWithoutCompletingTheLink) {
  auto eng = test::MakeGameTestEngine("bots-agent-stop");
  GapCourse course;
  AgentController* c = MakeAgentBot({0, 0, -5});
  c->SetDestination({0, 0, 30});
  // Waits for the tween, not just isJumping(), so that the stop comes in mid-flight and not during
  // the turn.
  ASSERT_TRUE(eng->RunUntil([&] { return c->jumpTween().IsActive(); }, 60 * 5));
  c->StopJump();
  EXPECT_FALSE(c->isJumping());
  EXPECT_FALSE(c->jumpTween().IsActive());
  // A landed jump takes the agent off the link; a stopped one leaves it there, but gives rotation
  // and position back to the agent.
  EXPECT_TRUE(c->Agent()->isOnOffMeshLink());
  EXPECT_TRUE(c->Agent()->updateRotation());
  EXPECT_TRUE(c->Agent()->updatePosition());
}

TEST(AgentController, SteeringAngleIsSignedTowardsTheNextCorner) {
  auto eng = test::MakeGameTestEngine("bots-agent-steer");
  GapCourse course;
  AgentController* c = MakeAgentBot({0, 0, 15});
  c->Agent()->SetUpdateRotation(false);  // keeps facing +z
  // Almost standing still, the bot stays near z 15, so the angle worked out below holds while
  // frames run.
  c->Agent()->SetSpeed(0.01f);
  eng->RunFrames(4);
  EXPECT_FLOAT_EQ(c->GetSteeringAngle(), 0);  // no path, no corners

  // The target is 2 m to the side and 4 m ahead, about 26.6 degrees, positive towards +x.
  const float expected = std::atan2(2.0f, 4.0f) * engine::Mathf::Rad2Deg;
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    c->SetDestination({2 * side, 0, 19});
    eng->RunFrames(4);
    ASSERT_GE(c->corner().size(), 2u);
    EXPECT_NEAR(c->GetSteeringAngle(), side * expected, 2.0f);
  }
}

TEST(AgentController, CompareAngleWrapsOnce) {
  struct Case {
    float a, b;
    int sign;
  };
  // The sign is that of b - a taken the short way round: 350 to 10 is -340, which wraps to +20 and
  // gives 1; 10 to 350 wraps to -20 and gives -1.
  for (Case k : {Case{350, 10, 1}, Case{10, 350, -1}, Case{0, 0, 0}, Case{90, 45, -1}, Case{0, 179, 1}}) {
    SCOPED_TRACE(testing::Message() << k.a << " -> " << k.b);
    EXPECT_EQ(AgentController::CompareAngle(k.a, k.b), k.sign);
  }
}

TEST(AgentController, AnAgentSwitchedOffIgnoresMovesAndPlacement) {
  auto eng = test::MakeGameTestEngine("bots-agent-off");
  GapCourse course;
  AgentController* c = MakeAgentBot({0, 0, 15});
  eng->RunFrames(2);
  c->Active(false);
  EXPECT_FALSE(c->Agent()->enabled());
  // z 30 is a valid place on platform B, and the same call works below once the agent is on, so
  // only the switch explains the bot staying at z 15.
  c->SetPosition({0, 0, 30});
  c->RandomMove();
  c->SetDestination({0, 0, 30});
  eng->RunFrames(10);
  EXPECT_NEAR(c->transform()->position().z, 15, 0.01f);
  EXPECT_FALSE(c->IsMoving());

  c->Active(true);
  c->SetPosition({0, 0, 30});
  EXPECT_NEAR(c->transform()->position().z, 30, 0.1f);
}

}  // namespace
}  // namespace game
