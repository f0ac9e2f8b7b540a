// The rider's look: models swapped through the pool, the parts animating from the rider's
// state, the death pose and revive, and the limbs on the grips and pedals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/ik/TwoBoneIK.h"
#include "game/data/ShopData.h"
#include "game/rider/BikePedal.h"
#include "game/rider/BikeWheel.h"
#include "game/rider/BikerGraphic.h"
#include "game/rider/RiderPoseAnimator.h"
#include "orvextension/PoolObjects.h"
#include "tests/game/visuals/RiderRig.h"

using namespace game;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Checks how the rider's rig is put together and how it moves: which models the skin and bike
// records bring in, how state becomes angles and poses, and how near hands and feet stay to grips
// and pedals. The fixture makes a fresh holder for each test. A test usually gives it a skin and a
// bike, sets the state with Drive and runs frames so that rotators, animator and limb solvers can
// follow, then measures with Gap or reads the angles. Drive and Gap work on the models the holder
// carries at that moment, so those must be in place first.
constexpr const char* kHandL = "Hips/Spine/Chest/UpperArmL/ForeArmL/HandL";
constexpr const char* kHandR = "Hips/Spine/Chest/UpperArmR/ForeArmR/HandR";
constexpr const char* kFootL = "Hips/ThighL/ShinL/FootL";
constexpr const char* kFootR = "Hips/ThighR/ShinR/FootR";

struct RiderVisualsTest : ::testing::Test {
  // As a member the engine exists before SetUp creates the holder in it. The graphic pointer below
  // is not owned by the fixture.
  engine::Engine engine;
  BikerGraphic* graphic = nullptr;

  void SetUp() override { graphic = visuals_test::MakeHolder("Graphic"); }

  // What the rider copies to the bike every frame.
  void Drive(bool moving, float angle, bool grounded = true, bool alive = true, float speed = 1.0f) {
    BikeModel* bike = graphic->Bike();
    // A failed ASSERT leaves Drive alone, not the calling test, which carries on with the state
    // unset.
    ASSERT_NE(bike, nullptr);
    bike->SetIsMoving(moving);
    bike->SetAngleWeight(angle);
    bike->SetIsGrounded(grounded);
    bike->SetIsAlive(alive);
    bike->SetSpeedPercent(speed);
    if (auto* animator = graphic->CurrentModel()->Animator()) {
      // The animator is handed targets to ease towards, so a test has to run frames before the
      // pose shows them.
      animator->targetAngle = angle;
      animator->targetGroundWeight = grounded ? 1.0f : 0.0f;
    }
    graphic->SetMoveSpeed(moving ? 1.0f : 0.0f);
  }

  // The bone is found by its path of child names from the model's root, so a renamed or moved bone
  // gives null. The huge distance returned then also fails the closeness checks, without a null
  // pointer being read.
  float Gap(const char* bone, Transform* point) const {
    Transform* t = graphic->CurrentModel()->transform()->Find(bone);
    EXPECT_NE(t, nullptr) << bone;
    EXPECT_NE(point, nullptr);
    if (!t || !point) return 1e9f;
    return Vector3::Distance(t->position(), point->position());
  }
};

TEST_F(RiderVisualsTest, ChangingSkinAndBikeSwapsModelsThroughThePool) {
  auto rookie = visuals_test::Skin("Rookie");
  auto ninja = visuals_test::Skin("Ninja");
  auto classic = visuals_test::Bike("Classic");
  auto bmx = visuals_test::Bike("BMX");

  graphic->ChangeModel(rookie.get());
  graphic->ChangeBike(classic.get());
  // These pointers are kept across the swap to recognise the same copies when they come back.
  CharacterModelB* first = graphic->CurrentModel();
  BikeModel* firstBike = graphic->Bike();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(firstBike, nullptr);
  EXPECT_EQ(first->transform()->parent(), graphic->transform());
  EXPECT_EQ(firstBike->transform()->parent(), graphic->transform());

  graphic->ChangeModel(ninja.get());
  graphic->ChangeBike(bmx.get());
  EXPECT_NE(graphic->CurrentModel(), first);
  EXPECT_TRUE(first->IsInPool());
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_TRUE(firstBike->IsInPool());
  EXPECT_EQ(graphic->Bike()->PoolName(), "BMX");

  // Back to the first skin and bike: the waiting copies come back, not new ones.
  graphic->ChangeModel(rookie.get());
  graphic->ChangeBike(classic.get());
  EXPECT_EQ(graphic->CurrentModel(), first);
  EXPECT_EQ(graphic->Bike(), firstBike);
  EXPECT_FALSE(first->IsInPool());
  EXPECT_EQ(first->transform()->parent(), graphic->transform());
  // A copy from the pool must fit the holder like a new one: under the same parent and at full
  // scale.
  EXPECT_EQ(first->transform()->localScale(), Vector3::one());

  // The new pair is wired: grips, pedals, the holder's lean and the vehicle type.
  EXPECT_EQ(first->LeftAimPoint->FollowPoint.get(), firstBike->SteeringLeft.get());
  EXPECT_EQ(first->RightAimPoint->FollowPoint.get(), firstBike->SteeringRight.get());
  EXPECT_EQ(first->LeftFootPoint->FollowPoint.get(), firstBike->PedalLeft.get());
  ASSERT_EQ(graphic->MainRotators().size(), 1u);
  // The holder's rotator stays while bikes change, so it has to be pointed at the new bike each
  // time. Otherwise it would go on leaning by the state of the one now waiting in the pool.
  EXPECT_EQ(graphic->MainRotators()[0]->Controller(), firstBike);
  EXPECT_FLOAT_EQ(graphic->MainRotators()[0]->idleAngle, firstBike->IdleAngle);
}

// The shipped records point at templates that load and carry the right model type.
TEST_F(RiderVisualsTest, ShippedRecordsSpawnTheirModels) {
  auto skins = engine::Resources::LoadAll<SkinDataB>("Datas/Skins");
  auto bikes = engine::Resources::LoadAll<BikeData>("Datas/Bikes");
  auto vehicles = engine::Resources::LoadAll<BikeData>("Datas/Vehicles");
  // Lower bounds, so that adding a record does not break the test.
  EXPECT_GE(skins.size(), 6u);
  EXPECT_GE(bikes.size(), 5u);
  // Vehicles use the same record type as bikes and go through the same ChangeBike call, so one
  // loop can check both.
  bikes.insert(bikes.end(), vehicles.begin(), vehicles.end());
  for (auto& skin : skins) {
    ASSERT_TRUE(skin->Model) << skin->ID;
    graphic->ChangeModel(skin.get());
    ASSERT_NE(graphic->CurrentModel(), nullptr) << skin->ID;
    // A change that fails keeps the earlier model, so a null check alone would miss it from the
    // second record on. The pool name shows that the model came from this record's template.
    EXPECT_EQ(graphic->CurrentModel()->PoolName(), OrvExtension::PoolObjects::PoolNameOf(*skin->Model)) << skin->ID;
  }
  for (auto& bike : bikes) {
    ASSERT_TRUE(bike->Model) << bike->ID;
    graphic->ChangeBike(bike.get());
    ASSERT_NE(graphic->Bike(), nullptr) << bike->ID;
    EXPECT_EQ(graphic->Bike()->PoolName(), OrvExtension::PoolObjects::PoolNameOf(*bike->Model)) << bike->ID;
  }
}

TEST_F(RiderVisualsTest, MissingRecordsKeepTheCurrentModels) {
  graphic->ChangeModel(visuals_test::Skin("Robot").get());
  graphic->ChangeBike(visuals_test::Bike("Mountain").get());
  CharacterModelB* model = graphic->CurrentModel();
  BikeModel* bike = graphic->Bike();

  graphic->ChangeModel(nullptr);
  graphic->ChangeBike(nullptr);
  // A record that exists but has no template must be treated like a null one: nothing is spawned
  // and nothing is swapped.
  SkinDataB noTemplate;
  noTemplate.ID = "skin_without_model";
  BikeData noBikeTemplate;
  noBikeTemplate.ID = "bike_without_model";
  graphic->ChangeModel(&noTemplate);
  graphic->ChangeBike(&noBikeTemplate);

  EXPECT_EQ(graphic->CurrentModel(), model);
  EXPECT_EQ(graphic->Bike(), bike);
  // The current model may go to the pool only once there is a replacement, or the holder would be
  // left showing a sleeping one.
  EXPECT_FALSE(model->IsInPool());
}

TEST_F(RiderVisualsTest, MoveSpeedGivenBeforeTheModelReachesTheNewModel) {
  graphic->SetMoveSpeed(1.0f);
  graphic->ChangeModel(visuals_test::Skin("Pirate").get());
  // No frame has run since the change, so ChangeModel itself must pass on the speed the holder
  // remembered.
  EXPECT_FLOAT_EQ(graphic->CurrentModel()->Animator()->targetMoveSpeed, 1.0f);
}

// Every bike and the jetpack: hands on the grips while riding straight and while steering,
// feet on the pedals of the bikes.
TEST_F(RiderVisualsTest, HandsHoldTheGripsAndFeetThePedalsOnEveryVehicle) {
  // One skin serves all the vehicles, so each change must also move the hands and feet over to the
  // new one's points.
  graphic->ChangeModel(visuals_test::Skin("Racer").get());
  for (const char* name : {"Classic", "BMX", "Mountain", "RoadRacer", "Chopper", "Jetpack"}) {
    SCOPED_TRACE(name);
    graphic->ChangeBike(visuals_test::Bike(name).get());
    BikeModel* bike = graphic->Bike();
    for (float angle : {0.0f, 0.8f, -1.0f}) {
      SCOPED_TRACE(angle);
      Drive(true, angle);
      // Two seconds let the steering and the limbs settle after the jump from the angle before.
      engine.RunFrames(120);
      EXPECT_LT(Gap(kHandL, bike->SteeringLeft.get()), 0.03f);
      EXPECT_LT(Gap(kHandR, bike->SteeringRight.get()), 0.03f);
      // The crank turns 7.5 degrees a frame; the feet trail it by a frame at most.
      if (bike->PedalLeft) {
        EXPECT_LT(Gap(kFootL, bike->PedalLeft.get()), 0.06f);
        EXPECT_LT(Gap(kFootR, bike->PedalRight.get()), 0.06f);
      }
    }
    // Standing still the pedals come to rest and the feet sit on them.
    Drive(false, 0.0f);
    engine.RunFrames(120);
    if (bike->PedalLeft) {
      // The limit drops from 0.06 to 0.02 because a resting crank no longer runs ahead of the
      // feet.
      EXPECT_LT(Gap(kFootL, bike->PedalLeft.get()), 0.02f);
    }
    EXPECT_LT(Gap(kHandL, bike->SteeringLeft.get()), 0.02f);
  }
}

TEST_F(RiderVisualsTest, CrankAndWheelsTurnAtTheirRates) {
  graphic->ChangeModel(visuals_test::Skin("Rookie").get());
  graphic->ChangeBike(visuals_test::Bike("Classic").get());
  BikeModel* bike = graphic->Bike();
  Transform* crank = bike->pedal->transform();
  BikeWheel* wheel = bike->wheels[0].get();
  // Half speed tells the two rates apart: the wheels scale with it, while the crank is expected to
  // turn at its full rate.
  Drive(true, 0.0f, true, true, 0.5f);
  engine.RunFrames(60);

  Quaternion crankBefore = crank->localRotation();
  Quaternion wheelBefore = wheel->transform()->localRotation();
  // A single frame is measured because an angle taken from two rotations cannot show whole turns.
  // The inverse of the old rotation times the new one is the turn made in that frame.
  engine.RunFrames(1);
  const float dt = 1.0f / 60.0f;
  float crankStep = 0.0f, wheelStep = 0.0f;
  Vector3 axis;
  (Quaternion::Inverse(crankBefore) * crank->localRotation()).ToAngleAxis(crankStep, axis);
  // Speed is in degrees a second, so 450 would give 450 / 60 = 7.5 degrees in the frame.
  EXPECT_NEAR(crankStep, bike->pedal->speed * dt, 0.2f);
  // The sign is dropped because a turn about x can equally be given as the opposite turn about -x.
  EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-3f);
  (Quaternion::Inverse(wheelBefore) * wheel->transform()->localRotation()).ToAngleAxis(wheelStep, axis);
  EXPECT_NEAR(wheelStep, 0.5f * wheel->maxSpeed * dt, 0.05f);

  // Stopped: the crank eases to its idle angle and stays there while the wheels stop.
  Drive(false, 0.0f, true, true, 0.0f);
  engine.RunFrames(90);
  EXPECT_LT(Quaternion::Angle(crank->localRotation(),
                              Quaternion::AngleAxis(bike->pedal->idleRotation, Vector3::right())),
            1.0f);
  // A wheel may stop at any angle, so two moments after stopping are compared instead of one fixed
  // position.
  wheelBefore = wheel->transform()->localRotation();
  engine.RunFrames(5);
  EXPECT_LT(Quaternion::Angle(wheelBefore, wheel->transform()->localRotation()), 1e-3f);
}

TEST_F(RiderVisualsTest, DeathShowsEveryRotatorAtItsDeathAngleAndReviveSnapsBack) {
  graphic->ChangeModel(visuals_test::Skin("Astro").get());
  graphic->ChangeBike(visuals_test::Bike("Classic").get());
  BikeModel* bike = graphic->Bike();
  CharacterModelB* model = graphic->CurrentModel();
  Drive(true, 0.5f);
  // A second of steering comes first, so that the death pose has to be reached from a moving rig
  // and not from rest.
  engine.RunFrames(60);

  Drive(true, 0.5f, true, /*alive=*/false);
  // Death is told twice: the alive flag above goes to the bike, whose state the rotators read, and
  // the animator's state is switched here.
  model->Animator()->SwitchState(AnimationState::Die);
  engine.RunFrames(240);
  // The lean sits on the holder and the fork on the bike, yet both must answer to the same bike
  // state.
  BikeRotator* lean = graphic->MainRotators()[0].get();
  BikeRotator* fork = bike->rotators[0].get();
  EXPECT_NEAR(lean->currentAngle, lean->dieAngle, 0.5f);
  EXPECT_NEAR(fork->currentAngle, fork->dieAngle, 0.5f);
  // Checks that the angle really reaches the transform. MakeHolder leans about z, and its 80
  // degrees read back unchanged because they lie between 0 and 360.
  EXPECT_NEAR(graphic->transform()->localEulerAngles().z, lean->dieAngle, 0.5f);
  // The pose: thrown back, the solvers let go of the grips.
  RiderPoseAnimator* pose = model->Animator()->Animator();
  EXPECT_EQ(pose->ShownState(), 1);
  // At weight 0 the solvers no longer pull the limbs to grips and pedals, so the pose alone places
  // them.
  EXPECT_FLOAT_EQ(pose->armLeft->Weight(), 0.0f);
  EXPECT_FLOAT_EQ(pose->legLeft->Weight(), 0.0f);
  EXPECT_LT(Quaternion::Angle(pose->bones[RiderPoseAnimator::Spine]->localRotation(),
                              Quaternion::Euler(-38.0f, 0.0f, 6.0f)),
            1.0f);
  EXPECT_GT(Gap(kHandL, bike->SteeringLeft.get()), 0.15f);

  // Revive as the rider does it: the rig shows the steering angle at once.
  graphic->StartCycling();
  // Between them the two calls must cover the holder's lean and the bike's fork. No frame runs
  // before the checks, so an eased return would fail them.
  bike->ResetStates();
  EXPECT_FLOAT_EQ(lean->currentAngle, lean->targetAngle);
  EXPECT_FLOAT_EQ(fork->currentAngle, fork->targetAngle);
  Drive(true, 0.5f);
  engine.RunFrames(1);
  // MakeHolder sets 18 degrees and reverse, so an angle weight of 0.5 gives 0.5 x -18 = -9.
  EXPECT_NEAR(lean->currentAngle, 0.5f * (lean->reverse ? -lean->maxAngle : lean->maxAngle), 1e-3f);
  engine.RunFrames(30);
  EXPECT_EQ(pose->ShownState(), 0);
  EXPECT_LT(Gap(kHandL, bike->SteeringLeft.get()), 0.03f);
}

// TargetAngle's choice on a bare rotator, for every state that matters.
TEST_F(RiderVisualsTest, RotatorTargetFollowsDeathAirSteeringAndIdle) {
  engine::GameObject* root = engine::GameObject::Create("Model");
  auto* model = root->AddComponent<BikeModel>();
  engine::GameObject* part = engine::GameObject::Create("Part");
  part->transform()->SetParent(root->transform());
  auto* rotator = part->AddComponent<BikeRotator>();
  // The model is the rotator's one source of state here; there is no holder and no rider.
  rotator->SetController(model);
  rotator->maxAngle = 20.0f;
  rotator->idleAngle = 5.0f;
  rotator->inAirAngle = -30.0f;
  rotator->dieAngle = 70.0f;
  // With a maxAngle of 20 this gives 10 when steering. Steering, air, idle and death all have
  // different results, so a wrong number shows which rule was picked.
  model->SetAngleWeight(0.5f);

  struct Case {
    bool customAir, grounded, moving, alive, reverse;
    float expected;
  };
  const Case cases[] = {
      {false, false, true, true, false, 10.0f},   // airborne ignored without customAirAngle
      {true, false, true, true, false, -30.0f},   // air angle
      {true, false, false, true, false, -30.0f},  // air beats idle
      {true, true, true, true, false, 10.0f},     // steering
      {true, true, true, true, true, -10.0f},     // mirrored
      {false, true, false, true, false, 5.0f},    // idle
      {true, false, true, false, false, 70.0f},   // death beats everything
  };
  for (const Case& c : cases) {
    // All five inputs are set on each pass, so nothing carries over from the case before.
    rotator->customAirAngle = c.customAir;
    rotator->reverse = c.reverse;
    model->SetIsGrounded(c.grounded);
    model->SetIsMoving(c.moving);
    model->SetIsAlive(c.alive);
    engine.RunFrames(1);
    // The target is compared, not the current angle, which would still be easing after one frame.
    EXPECT_FLOAT_EQ(rotator->TargetAngle(), c.expected)
        << "air " << c.customAir << " grounded " << c.grounded << " moving " << c.moving << " alive " << c.alive;
  }
}

TEST_F(RiderVisualsTest, JetpackHasNoCrankAndHangsTheLegs) {
  graphic->ChangeModel(visuals_test::Skin("Rookie").get());
  graphic->ChangeBike(visuals_test::Bike("Jetpack").get());
  BikeModel* jetpack = graphic->Bike();
  ASSERT_NE(jetpack, nullptr);
  // A vehicle may come without a crank, so code that uses pedal has to check it first.
  EXPECT_FALSE(jetpack->pedal);
  graphic->StartCycling();  // nothing to turn; must not fail
  EXPECT_EQ(jetpack->GetVehicleType(), VehicleType::Hover);
  CharacterModelB* model = graphic->CurrentModel();
  // With no pedals to follow, the foot point must stay empty; that is how the legs know to hang.
  EXPECT_FALSE(model->LeftFootPoint->FollowPoint);
  RiderPoseAnimator* pose = model->Animator()->Animator();
  EXPECT_EQ(pose->GetInteger(RiderPoseAnimator::StringToHash("VehicleType")), 1);
  Drive(true, 0.0f, false);
  engine.RunFrames(60);
  // Arms and legs are weighted separately: in the air on the jetpack the hands keep hold while the
  // legs are let go completely.
  EXPECT_FLOAT_EQ(pose->legLeft->Weight(), 0.0f);
  EXPECT_FLOAT_EQ(pose->armLeft->Weight(), 1.0f);
}

TEST_F(RiderVisualsTest, AnimatorSmoothsParametersAndReentersDriveOnVehicleChange) {
  graphic->ChangeModel(visuals_test::Skin("Rookie").get());
  graphic->ChangeBike(visuals_test::Bike("Classic").get());
  CharacterAnimatorB* animator = graphic->CurrentModel()->Animator();
  RiderPoseAnimator* pose = animator->Animator();
  const int changeState = RiderPoseAnimator::StringToHash("ChangeState");
  engine.RunFrames(1);

  // Lerp factor dt x 5 per frame, clamped; after one frame a twelfth of the way.
  animator->moveSpeed = 0.0f;
  animator->targetMoveSpeed = 1.0f;
  engine.RunFrames(1);
  // From 0 towards 1 the step is (1 - 0) x 5 / 60, about 0.083.
  EXPECT_NEAR(animator->moveSpeed, 5.0f / 60.0f, 1e-4f);
  // The pose is given the smoothed value, not the target, which would already read 1.
  EXPECT_NEAR(pose->GetFloat(RiderPoseAnimator::StringToHash("MoveSpeed")), animator->moveSpeed, 1e-6f);

  animator->SetVehicle(VehicleType::Hover);
  // The trigger is up as soon as the call returns, and it stays up until a frame runs.
  EXPECT_TRUE(pose->GetTrigger(changeState));
  engine.RunFrames(1);
  EXPECT_FALSE(pose->GetTrigger(changeState));  // consumed by the pose update

  animator->SwitchState(AnimationState::Die);
  engine.RunFrames(1);
  animator->SetVehicle(VehicleType::Bike);  // dead: the vehicle is noted, the pose stays
  EXPECT_FALSE(pose->GetTrigger(changeState));
  animator->ChangeState(AnimationState::Die);  // already there
  EXPECT_FALSE(pose->GetTrigger(changeState));
  // Going back to Drive is a real change of state, so unlike the two calls before it this one
  // raises the trigger.
  animator->ChangeState(AnimationState::Drive);
  EXPECT_TRUE(pose->GetTrigger(changeState));
  EXPECT_EQ(animator->CurrentState(), AnimationState::Drive);
}

}  // namespace
