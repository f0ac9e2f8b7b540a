// The rider on the test course (assets/scenes/TestCourse.json), headless, steered through
// the stick wrapper with scripted axes.
#include <gtest/gtest.h>

#include "tests/game/GameTestEngine.h"
#include <unistd.h>  // Required for: getpid (a data folder per test process)

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "engine/storage/DataFolder.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/BikerGraphic.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/CustomDynamicJoystick.h"
#include "game/rider/RiderZones.h"
#include "game/app/GameFlow.h"
#include "game/screens/PlayGUIB.h"
#include "game/screens/RipGUIB.h"
#include "orvextension/gui/GUIController.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

class RiderCourse : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = test::MakeGameTestEngine("rider_course");
    ASSERT_NE(engine::SceneManager::LoadScene("TestCourse"), nullptr);
    GameObject* go = GameObject::Find("Biker");
    ASSERT_NE(go, nullptr);
    rider = go->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(rider->Graphic(), nullptr);
    rider->SetIsActivated(true);
    eng->RunFrames(2);
  }
  void TearDown() override {
    Input::ClearSimulatedAxis("Horizontal");
    Input::ClearSimulatedAxis("Vertical");
    eng.reset();
    engine::Log::SetConsoleEnabled(true);
  }

  // Puts the rider on a start point and lets it settle on the ground.
  void Place(const char* start) {
    GameObject* point = GameObject::Find(start);
    ASSERT_NE(point, nullptr) << start;
    rider->SetPosition(point->transform(), false);
    Stick({0, 0});
    eng->RunFrames(20);
  }
  static void Stick(Vector2 v) {
    Input::SimulateAxis("Horizontal", v.x);
    Input::SimulateAxis("Vertical", v.y);
  }
  // Runs frames with the stick held, calling `each` after every frame.
  template <class F>
  void Ride(Vector2 v, int frames, F each) {
    Stick(v);
    for (int i = 0; i < frames; ++i) {
      eng->Frame();
      each(i);
    }
  }
  void Ride(Vector2 v, int frames) {
    Ride(v, frames, [](int) {});
  }
  Vector3 Pos() const { return rider->transform()->position(); }

  std::unique_ptr<engine::Engine> eng;
  Biker* rider = nullptr;
};

TEST_F(RiderCourse, RidesForwardToTopSpeedAndBrakesToRestKeepingTheFacing) {
  Place("Start_Flat");
  const Vector3 start = Pos();
  EXPECT_TRUE(rider->IsGrounded());
  EXPECT_EQ(rider->CurrentSpeed(), 0.0f);

  Ride({0, 1}, 90);  // 1.5 s: net gain 8 per second reaches the top speed of 11
  EXPECT_NEAR(rider->CurrentSpeed(), rider->MaxSpeed(), 1e-3f);
  EXPECT_FLOAT_EQ(rider->MaxSpeed(), rider->moveConfigs->BaseMoveSpeed);
  EXPECT_NEAR(rider->SpeedPercent(), 1.0f, 1e-3f);
  EXPECT_TRUE(rider->IsMoving());
  EXPECT_GT(Pos().z - start.z, 5.0f);
  EXPECT_NEAR(Pos().y, start.y, 0.1f);  // still on the flat

  const Quaternion facing = rider->transform()->rotation();
  float last = rider->CurrentSpeed();
  bool monotone = true;
  Ride({0, 0}, 150, [&](int) {
    monotone = monotone && rider->CurrentSpeed() <= last;
    last = rider->CurrentSpeed();
  });
  EXPECT_TRUE(monotone);
  EXPECT_EQ(rider->CurrentSpeed(), 0.0f);
  EXPECT_FALSE(rider->IsMoving());
  EXPECT_EQ(rider->AngleWeight(), 0.0f);
  EXPECT_LT(Quaternion::Angle(facing, rider->transform()->rotation()), 0.01f);
}

TEST_F(RiderCourse, TurningBeyondMinRotateAngleOnlyTurnsAndBrakes) {
  Place("Start_Flat");
  Ride({0, 1}, 30);
  const float before = rider->CurrentSpeed();
  ASSERT_GT(before, 2.0f);
  const float minAngle = rider->moveConfigs->MinRotateAngle;

  // Stick straight back (seen from the camera, which swings round behind the rider): every
  // frame that starts at or beyond MinRotateAngle from the stick's heading gains nothing.
  const Vector3 startFacing = rider->transform()->forward();
  float lastSpeed = rider->CurrentSpeed();
  int wideFrames = 0;
  bool gainedWhileWide = false;
  Stick({0, -1});
  for (int i = 0; i < 120; ++i) {
    const float angleBefore = Vector3::Angle(rider->transform()->forward(), rider->GetMoveDirection({0, -1}));
    eng->Frame();
    if (angleBefore >= minAngle + 1) {
      ++wideFrames;
      gainedWhileWide = gainedWhileWide || rider->CurrentSpeed() > lastSpeed;
      EXPECT_NE(rider->AngleWeight(), 0.0f);
      EXPECT_LE(std::abs(rider->AngleWeight()), 1.0f);
    }
    lastSpeed = rider->CurrentSpeed();
  }
  EXPECT_GT(wideFrames, 3);
  EXPECT_FALSE(gainedWhileWide);
  EXPECT_GT(Vector3::Angle(startFacing, rider->transform()->forward()), 90.0f);  // it has turned round
}

TEST_F(RiderCourse, ClimbsTheFiveAndTwentyDegreeSlopes) {
  struct Case {
    const char* start;
    float rampTop;  // the ramps rise 2.1 m over 24 m and 3.64 m over 10 m
  };
  for (Case c : {Case{"Start_Slope5", 2.1f}, Case{"Start_Slope20", 3.64f}}) {
    SCOPED_TRACE(c.start);
    Place(c.start);
    float top = 0;
    Ride({0, 1}, 330, [&](int) { top = std::max(top, Pos().y); });
    EXPECT_GT(top, c.rampTop - 0.3f);
  }
}

TEST_F(RiderCourse, WallHoldsTheSpeedAtThreeWhileTheProbeTouches) {
  Place("Start_Wall");
  int touching = 0;
  float fastest = 0;
  Ride({0, 1}, 150, [&](int) {
    fastest = std::max(fastest, rider->CurrentSpeed());
    if (rider->HasFrontObstacle()) {
      ++touching;
      EXPECT_LE(rider->CurrentSpeed(), 3.0f);
    }
  });
  EXPECT_GT(fastest, 8.0f);  // it came at speed
  EXPECT_GT(touching, 40);   // and has leant on the wall since
  EXPECT_TRUE(rider->HasFrontObstacle());
  EXPECT_LT(Pos().z + 0.8f, 11.6f);  // the capsule's tip is at the wall's face (11.5)
}

TEST_F(RiderCourse, FortyFiveDegreeSlopeIsNotFollowed) {
  // Steeper than SlopeAngleMax: the velocity is not bent along the surface, so the rider
  // is held at the foot. A 45 degree face stays 0.56 m ahead of the probe (radius 0.4
  // times sqrt 2), so the probe does not fire there and the speed is not capped.
  ASSERT_GT(45.0f, rider->moveConfigs->SlopeAngleMax);
  Place("Start_Slope45");
  float top = 0;
  int touching = 0;
  Ride({0, 1}, 150, [&](int) {
    top = std::max(top, Pos().y);
    touching += rider->HasFrontObstacle() ? 1 : 0;
  });
  EXPECT_LT(top, 0.5f);  // the ramp is 4 m high
  EXPECT_LT(Pos().z, 10.0f);
  EXPECT_EQ(touching, 0);
}

TEST_F(RiderCourse, LeavingTheWallRestartsFromRest) {
  Place("Start_Wall");
  Ride({0, 1}, 90);
  ASSERT_TRUE(rider->HasFrontObstacle());
  ASSERT_GT(rider->CurrentSpeed(), 0.0f);
  // Steer away: the first frame without the probe's hit drops the speed to 0.
  Stick({1, 0});
  for (int i = 0; i < 60 && rider->HasFrontObstacle(); ++i) eng->Frame();
  ASSERT_FALSE(rider->HasFrontObstacle());
  EXPECT_LT(rider->CurrentSpeed(), 0.5f);
}

TEST_F(RiderCourse, JumpsOffTheLedgeInTheAirOnceUnlessDoubleJump) {
  struct Case {
    bool doubleJump;
    int jumpsWanted;
  };
  for (Case c : {Case{false, 1}, Case{true, 2}}) {
    SCOPED_TRACE(c.doubleJump ? "double jump" : "single jump");
    Place("Start_Ledge");
    rider->SetDoubleJumpOn(c.doubleJump);
    // Ride off the end of the 2 m ledge; riding off leaves the jump available.
    Stick({0, 1});
    for (int i = 0; i < 200 && rider->IsGrounded(); ++i) eng->Frame();
    Stick({0, 0});
    ASSERT_FALSE(rider->IsGrounded());
    ASSERT_EQ(rider->JumpCount(), 0);
    ASSERT_GT(Pos().y, 1.5f);

    int jumps = 0;
    for (int press = 0; press < 3; ++press) {
      Input::SimulateKeyDown(KeyCode::Space);
      eng->RunFrames(2);
      Input::SimulateKeyUp(KeyCode::Space);
      eng->RunFrames(2);
      if (rider->JumpCount() > jumps) {
        jumps = rider->JumpCount();
        EXPECT_TRUE(rider->IsJumping());
        EXPECT_GT(rider->CharVelocity().y, 5.0f);  // the jump force, less a few frames of gravity
      }
    }
    EXPECT_EQ(jumps, c.jumpsWanted);
    // Back on the ground the count is reset.
    for (int i = 0; i < 300 && !rider->IsGrounded(); ++i) eng->Frame();
    EXPECT_TRUE(rider->IsGrounded());
    EXPECT_EQ(rider->JumpCount(), 0);
    EXPECT_FALSE(rider->IsJumping());
  }
}

TEST_F(RiderCourse, JumpAndDoubleJumpFromTheFlat) {
  Place("Start_Flat");
  rider->SetDoubleJumpOn(true);
  const float ground = Pos().y;
  Input::SimulateKeyDown(KeyCode::Space);
  eng->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Space);
  float apex1 = ground;
  for (int i = 0; i < 15; ++i) {
    eng->Frame();
    apex1 = std::max(apex1, Pos().y);
  }
  EXPECT_EQ(rider->JumpCount(), 1);
  Input::SimulateKeyDown(KeyCode::Space);
  eng->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Space);
  EXPECT_EQ(rider->JumpCount(), 2);
  float apex2 = apex1;
  for (int i = 0; i < 120 && !(rider->IsGrounded() && i > 5); ++i) {
    eng->Frame();
    apex2 = std::max(apex2, Pos().y);
  }
  // The second jump sets the climb speed again from mid-air: it reaches higher.
  EXPECT_GT(apex1 - ground, 1.0f);
  EXPECT_GT(apex2, apex1 + 0.8f);
  EXPECT_TRUE(rider->IsGrounded());
}

TEST_F(RiderCourse, HardLandingRaisesOnDeadAndTheRiderLivesOn) {
  int dead = 0;
  Biker::OnDead.Add(rider, [&] { ++dead; });
  // A short hop on the flat is no hard landing.
  Place("Start_Flat");
  Input::SimulateKeyDown(KeyCode::Space);
  eng->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Space);
  eng->RunFrames(90);
  ASSERT_TRUE(rider->IsGrounded());
  EXPECT_EQ(dead, 0);

  // Off the 8 m tower: about -21 m/s at the ground, past HardLandingVelocity (-18).
  Place("Start_HighLedge");
  float lowest = 0;
  Ride({0, 1}, 240, [&](int) { lowest = std::min(lowest, rider->CharVelocity().y); });
  EXPECT_LE(lowest, rider->moveConfigs->HardLandingVelocity);
  EXPECT_EQ(dead, 1);
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_TRUE(rider->IsGrounded());
  EXPECT_GT(rider->CurrentSpeed(), 0.0f);  // and it still rides
}

TEST_F(RiderCourse, ShieldIgnoresRevivableDeathsOnly) {
  Place("Start_Flat");
  rider->ToggleShield(true);
  EXPECT_TRUE(rider->IsInvincible());
  EXPECT_TRUE(rider->shield->activeSelf());
  Ride({0, 1}, 30);
  std::vector<std::pair<Biker*, bool>> deaths;
  Biker::OnDie.Add(rider, [&](Biker* who, bool canRevive) { deaths.emplace_back(who, canRevive); });
  const float speed = rider->CurrentSpeed();
  rider->Die(true);
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_TRUE(deaths.empty());
  EXPECT_EQ(rider->CurrentSpeed(), speed);

  GameFlow::Install();  // the flow logs the death
  std::vector<std::string> events;
  API::LogEvent::FirebaseLogger::OnEventSent.Add(
      rider, [&](const std::string& name, const std::vector<API::LogEvent::Parameter>& params) {
        events.push_back(name);
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].name, "stage_id");
      });
  rider->Die(false);  // dead ground kills through the shield
  EXPECT_FALSE(rider->IsAlive());
  EXPECT_EQ(events, std::vector<std::string>{"player_die"});
  EXPECT_EQ(deaths, (std::vector<std::pair<Biker*, bool>>{{rider, false}}));
  EXPECT_EQ(rider->CurrentSpeed(), 0.0f);
  EXPECT_EQ(rider->CharVelocity().x, 0.0f);
  // Dead: the stick is ignored.
  Ride({0, 1}, 30);
  EXPECT_EQ(rider->CurrentSpeed(), 0.0f);

  rider->ToggleShield(false);
  EXPECT_FALSE(rider->shield->activeSelf());
}

TEST_F(RiderCourse, ReviveStaysInPlaceAndClearsOnlyTheVerticalVelocity) {
  Place("Start_Ledge");
  int revived = 0;
  Biker::OnRevive.Add(rider, [&] { ++revived; });
  rider->Die(true);
  ASSERT_FALSE(rider->IsAlive());
  eng->RunFrames(3);
  const Vector3 where = Pos();
  rider->Revive();
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(rider->CharVelocity().y, 0.0f);
  EXPECT_LT((Pos() - where).magnitude(), 1e-4f);
  rider->Die(true);
  rider->Die(true);  // a second death while dead is ignored
  EXPECT_FALSE(rider->IsAlive());
}

TEST_F(RiderCourse, SetPositionKeepsOnlyTheYaw) {
  Place("Start_Flat");
  rider->SetDoubleJumpOn(true);
  Ride({0, 1}, 30);
  int resets = 0;
  Biker::OnResetPosition.Add(rider, [&] { ++resets; });
  rider->SetPosition(Vector3(3, 1, 4), Quaternion::Euler(30, 70, 20));
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(rider->CurrentSpeed(), 0.0f);
  EXPECT_EQ(rider->CharVelocity(), Vector3::zero());
  EXPECT_LT((Pos() - Vector3(3, 1, 4)).magnitude(), 1e-4f);
  Vector3 e = rider->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 70.0f, 1e-3f);
  EXPECT_TRUE(rider->DoubleJumpOn());  // boosters are left alone
}

TEST_F(RiderCourse, PedallingSoundPlaysOnlyAboveFiveAndAtNormalTimeScale) {
  Place("Start_Flat");
  int checked = 0;
  bool sawPlaying = false, sawPaused = false;
  auto check = [&](int) {
    ++checked;
    EXPECT_EQ(rider->CyclingPaused(), !(rider->CurrentSpeed() > 5.0f)) << rider->CurrentSpeed();
    (rider->CyclingPaused() ? sawPaused : sawPlaying) = true;
  };
  Ride({0, 1}, 60, check);
  Ride({0, 0}, 60, check);
  EXPECT_TRUE(sawPlaying && sawPaused);
  Ride({0, 1}, 60);
  ASSERT_FALSE(rider->CyclingPaused());
  engine::Time::SetTimeScale(0.05f);
  eng->RunFrames(1);
  EXPECT_TRUE(rider->CyclingPaused());
  engine::Time::SetTimeScale(1);
}

TEST_F(RiderCourse, JetpackFlightRisesSinksAndRefusesJumps) {
  Place("Start_Flat");
  bool flyEvent = false;
  Biker::OnToggleFly.Add(rider, [&](bool fly) { flyEvent = fly; });
  rider->StartFly();
  EXPECT_TRUE(flyEvent);
  EXPECT_TRUE(rider->IsGrounded());
  EXPECT_FLOAT_EQ(rider->MaxSpeed(), rider->moveConfigs->FlyMoveSpeed);
  const float ground = Pos().y;
  Input::SimulateKeyDown(KeyCode::Space);  // jump refused, "up" held
  eng->RunFrames(90);
  EXPECT_EQ(rider->JumpCount(), 0);
  EXPECT_FALSE(rider->IsJumping());
  EXPECT_GT(Pos().y, ground + 3.0f);
  EXPECT_NEAR(rider->CharVelocity().y, rider->moveConfigs->FlyVelocity, 0.3f);
  Input::SimulateKeyUp(KeyCode::Space);
  eng->RunFrames(90);  // no gravity while flying: it hovers
  const float hover = Pos().y;
  eng->RunFrames(30);
  EXPECT_NEAR(Pos().y, hover, 0.1f);
  Input::SimulateMouseButton(1, true);  // "down"
  eng->RunFrames(30);
  Input::SimulateMouseButton(1, false);
  EXPECT_LT(Pos().y, hover - 0.5f);

  rider->StopFly();
  EXPECT_FALSE(flyEvent);
  eng->RunFrames(5);
  EXPECT_FALSE(rider->IsGrounded());
  for (int i = 0; i < 240 && !rider->IsGrounded(); ++i) eng->Frame();
  EXPECT_TRUE(rider->IsGrounded());
  EXPECT_NEAR(Pos().y, ground, 0.1f);
}

TEST_F(RiderCourse, ZonesPushBoostAndCarryTheRider) {
  Place("Start_Flat");
  auto makeZone = [](const char* name, Vector3 at) {
    GameObject* z = GameObject::Create(name);
    z->transform()->SetPosition(at);
    auto* box = z->AddComponent<engine::BoxCollider>();
    box->SetSize(Vector3(4, 4, 4));
    box->SetIsTrigger(true);
    return z;
  };
  // Speed bonus: the top speed rises, so SpeedPercent first falls below 1.
  Ride({0, 1}, 90);
  ASSERT_NEAR(rider->SpeedPercent(), 1.0f, 1e-3f);
  GameObject* boost = makeZone("Boost", Pos() + Vector3(0, 1, 0));
  boost->AddComponent<SpeedBoost>()->boostValue = 0.2f;
  eng->RunFrames(8);
  EXPECT_LT(rider->SpeedPercent(), 0.99f);
  EXPECT_GT(rider->MaxSpeedBoost(), 0.0f);
  EXPECT_GT(rider->MaxSpeed(), rider->moveConfigs->BaseMoveSpeed);
  engine::Destroy(boost);
  eng->RunFrames(240);
  EXPECT_LT(rider->MaxSpeedBoost(), 0.1f);  // decays once out of the zone

  // Wind along +x without gravity inside: the rider drifts sideways and does not fall.
  Place("Start_Flat");
  GameObject* wind = makeZone("Wind", Pos() + Vector3(0, 1, 0));
  wind->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto* force = wind->AddComponent<EnvironmentForceB>();
  force->constForce = 30;
  force->removePlayerGravity = true;
  const float x0 = Pos().x;
  eng->RunFrames(20);
  EXPECT_GT(rider->EnvForce().x, 1.0f);
  EXPECT_GT(Pos().x, x0 + 0.2f);
  engine::Destroy(wind);
  eng->RunFrames(1);

  // A moving zone adopts the rider while it is inside.
  Place("Start_Flat");
  GameObject* carrier = makeZone("Carrier", Pos() + Vector3(0, 1, 0));
  carrier->AddComponent<MovingZoneB>();
  eng->RunFrames(3);
  EXPECT_EQ(rider->transform()->parent(), carrier->transform());
  rider->SetPosition(Vector3(0, 0, 40), Quaternion::identity());
  eng->RunFrames(3);
  ASSERT_NE(GameplayManagerB::Ins(), nullptr);
  EXPECT_EQ(rider->transform()->parent(), GameplayManagerB::Ins()->transform());
}

TEST_F(RiderCourse, WithoutItsRigTheRiderOnlySteers) {
  Place("Start_Flat");
  rider->graphic = nullptr;
  int heights = 0;
  Biker::OnUpdateHeight.Add(rider, [&](float) { ++heights; });
  Input::SimulateKeyDown(KeyCode::Space);
  Ride({0, 1}, 30);
  Input::SimulateKeyUp(KeyCode::Space);
  EXPECT_EQ(heights, 0);
  EXPECT_EQ(rider->JumpCount(), 0);
  EXPECT_GT(rider->CurrentSpeed(), 0.0f);  // the stick still drives it
}

// The play and death screens come from templates; these runs use bare ones, in a resources
// folder that links the real folders beside a GUI folder of its own.
class ScreenTemplates {
 public:
  ScreenTemplates() {
    namespace fs = std::filesystem;
    original = engine::Resources::Root();
    root = fs::path(::testing::TempDir()) / ("rider_screens-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "GUI");
    for (const auto& entry : fs::directory_iterator(original))
      if (entry.path().filename() != "GUI") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    for (const char* name : {"PlayGUIB", "RipGUIB"}) {
      std::ofstream(root / "GUI" / (std::string(name) + ".json"))
          << R"({"root": {"name": ")" << name << R"(", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
               {"type": "CanvasGroup"}, {"type": "GUIAnim", "fields": {"skipOpenAnim": true, "skipCloseAnim": true}},
               {"type": ")" << name << R"("}]}})";
    }
    engine::Resources::SetRoot(root.string());
  }
  ~ScreenTemplates() { engine::Resources::SetRoot(original); }

 private:
  std::string original;
  std::filesystem::path root;
};

TEST_F(RiderCourse, DeathClosesThePlayScreenAndOpensTheDeathScreenASecondLaterInRealTime) {
  GameFlow::Install();  // the flow answers the rider's death and revive
  ScreenTemplates templates;
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  PlayGUIB* play = gui->Open<PlayGUIB>();
  ASSERT_NE(play, nullptr);
  eng->RunFrames(2);
  ASSERT_TRUE(play->gameObject()->activeSelf());

  struct Case {
    bool canRevive;
  };
  for (Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.canRevive ? "revivable" : "final");
    Place("Start_Flat");
    rider->Die(c.canRevive);
    eng->RunFrames(2);
    EXPECT_FALSE(play->gameObject()->activeSelf());
    // Paused game time does not hold the death screen back.
    engine::Time::SetTimeScale(0);
    eng->RunFrames(50);  // 0.87 s
    RipGUIB* rip = gui->InstantiatedGUIs().size() > 1 ? dynamic_cast<RipGUIB*>(gui->InstantiatedGUIs()[1].second.get()) : nullptr;
    EXPECT_TRUE(rip == nullptr || !rip->gameObject()->activeSelf()) << "not before a second";
    eng->RunFrames(15);
    engine::Time::SetTimeScale(1);
    ASSERT_EQ(gui->InstantiatedGUIs().size(), 2u);
    rip = dynamic_cast<RipGUIB*>(gui->InstantiatedGUIs()[1].second.get());
    ASSERT_NE(rip, nullptr);
    EXPECT_TRUE(rip->gameObject()->activeSelf());
    EXPECT_EQ(rip->CanRevive(), c.canRevive);

    rider->Revive();
    eng->RunFrames(2);
    EXPECT_TRUE(play->gameObject()->activeSelf());
    EXPECT_TRUE(rider->IsAlive());
    gui->Close<RipGUIB>();
    eng->RunFrames(2);
  }
}

// Records the rider's speed as each physics step begins.
struct StepProbe : engine::Component {
  Biker* rider = nullptr;
  std::vector<float> speeds;
  void FixedUpdate() override { speeds.push_back(rider->CurrentSpeed()); }
};

// The course's own stick, driven by a finger at screen positions: the base comes under the
// finger anywhere in the lower left quarter, and the first push moves the rider's body in
// the physics step of the very frame it arrives in.
TEST_F(RiderCourse, AFingerOnTheCourseStickSteersTheRiderFromTheFrameOfThePush) {
  auto* wrapper = GameObject::FindObjectOfType<ControlPositionJoyStick>();
  ASSERT_NE(wrapper, nullptr);
  auto* stick = dynamic_cast<CustomDynamicJoystick*>(wrapper->_mJoyStick.get());
  ASSERT_NE(stick, nullptr) << "the course's stick is the game's dynamic one";
  EXPECT_EQ(stick->joystickType, engine::JoystickType::Dynamic);
  EXPECT_FALSE(stick->SnapX() || stick->SnapY()) << "steering is analogue";
  const engine::Rect area = wrapper->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_NEAR(area.xMin(), 0, 0.5f);
  EXPECT_NEAR(area.yMin(), 0, 0.5f);
  EXPECT_NEAR(area.width, 360, 0.5f);
  EXPECT_NEAR(area.height, 640, 0.5f);

  Place("Start_Flat");
  Input::ClearSimulatedAxis("Horizontal");
  Input::ClearSimulatedAxis("Vertical");
  ASSERT_FALSE(stick->background()->gameObject()->activeInHierarchy()) << "no base before a finger lands";
  const Vector2 press(120, 200);
  Input::SimulateTouchBegan(1, press);
  eng->Frame();
  ASSERT_TRUE(stick->background()->gameObject()->activeInHierarchy());
  EXPECT_LT((stick->background()->WorldRect().center() - press).magnitude(), 1.0f);

  // Push on a frame that runs a physics step: that step already sees the new speed.
  const float frameDt = 1.0f / 60.0f;
  while (engine::Time::fixedTime() + engine::Time::fixedDeltaTime() > engine::Time::time() + frameDt + 1e-6f) eng->Frame();
  auto* probe = GameObject::Create("StepProbe")->AddComponent<StepProbe>();
  probe->rider = rider;
  const Vector3 start = Pos();
  const float radius = stick->background()->size().y * 0.5f;
  Input::SimulateTouchMoved(1, press + Vector2(0, radius * 0.8f));
  eng->Frame();
  EXPECT_NEAR(wrapper->LastInput().y, 0.8f, 0.02f);
  EXPECT_NEAR(wrapper->LastInput().x, 0.0f, 0.02f);
  ASSERT_FALSE(probe->speeds.empty());
  EXPECT_GT(probe->speeds.front(), 0.0f) << "the push reached the physics step a frame late";

  Input::SimulateTouchMoved(1, press + Vector2(radius, radius));
  // The camera swings behind the rider, so a push held to the right keeps turning him right.
  eng->RunFrames(60);
  EXPECT_GT(Pos().x - start.x, 0.3f);
  EXPECT_GT(rider->transform()->eulerAngles().y, 30.0f);
  EXPECT_LT(rider->transform()->eulerAngles().y, 180.0f);
  Input::SimulateTouchEnded(1);
  eng->Frame();
  EXPECT_EQ(wrapper->LastInput(), Vector2::zero());
  EXPECT_FALSE(stick->background()->gameObject()->activeInHierarchy());
}

// The rider's template, for scenes that spawn it: every reference of the controller lands
// on the copy's own parts.
TEST(RiderTemplate, CopyIsWiredToItsOwnParts) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine eng;
  eng.AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
  auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
  ASSERT_NE(prefab, nullptr);
  GameObject* go = engine::Instantiate(*prefab);
  ASSERT_NE(go, nullptr);
  Biker* rider = go->GetComponent<Biker>();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(go->tag(), "Player");
  ASSERT_NE(rider->moveConfigs, nullptr);
  EXPECT_GT(rider->moveConfigs->BaseMoveSpeed, 5.0f);
  ASSERT_NE(rider->Graphic(), nullptr);
  EXPECT_TRUE(rider->Graphic()->gameObject()->transform()->IsChildOf(go->transform()));
  ASSERT_TRUE(rider->horizontalCollider);
  EXPECT_EQ(rider->horizontalCollider->direction(), 2);  // lying along the forward axis
  EXPECT_TRUE(rider->shield && rider->nameText);
  EXPECT_FALSE(rider->IsActivated());  // the world flow or app start switches it on
  eng.RunFrames(2);
  EXPECT_FALSE(rider->shield->activeSelf());
  engine::Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game

