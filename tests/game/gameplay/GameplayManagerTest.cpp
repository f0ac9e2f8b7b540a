// The gameplay manager on its own: slow motion, play time, the developer time chord, the
// interstitial gate and the world's look.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::Time;

// Runs the gameplay manager inside a real engine with an input system and an active scene. Each
// test gets a new engine, manager and configs, with a slow-motion speed of 0.25, then drives the
// manager by direct calls, by running frames or by simulated keys. Results are read mostly from
// static state: the time scale, the render settings and the manager's events. That state does not
// belong to the engine, so TearDown restores it, and a test that listens to an event must remove
// its listener before its captured locals go away.
class Gameplay : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    eng->SetActiveScene(eng->CreateScene("Play"));
    manager = engine::GameObject::Create("Managers")->AddComponent<GameplayManagerB>();
    manager->configs = std::make_shared<GameConfigsB>();
    manager->configs->SlomoSpeed = 0.25f;
  }
  void TearDown() override {
    // The chord test leaves T held down, so it is let go here, before the engine goes, and cannot
    // count as held in the next test.
    engine::Input::SimulateKeyUp(engine::KeyCode::T);
    eng.reset();
    // Set after the engine is gone, so nothing that runs during its shutdown can change the scale
    // again.
    Time::SetTimeScale(1);
    engine::RenderSettings::Reset();
    DataFixture::TearDown();
  }
  std::unique_ptr<engine::Engine> eng;
  GameplayManagerB* manager = nullptr;
};

TEST_F(Gameplay, SlowMotionSetsTheTimeScaleAndTellsTheButton) {
  std::vector<bool> told;
  auto sub = GameplayManagerB::UpdateSlomotion.Add([&](bool on) { told.push_back(on); });
  manager->SetIsSlowmotion(true);
  EXPECT_TRUE(manager->IsSlowmotion());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  manager->SetIsSlowmotion(false);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // A pausing screen that set 0 and let go leaves the flag as it was.
  manager->SetIsSlowmotion(true);
  // Writes the scale past the manager, as a pausing screen does. The flag must survive, and the
  // listener hears nothing of it.
  Time::SetTimeScale(0);
  Time::SetTimeScale(1);
  EXPECT_TRUE(manager->IsSlowmotion());
  GameplayManagerB::UpdateSlomotion.Remove(sub);
  // One entry for each of the three SetIsSlowmotion calls, in order; the two direct scale writes
  // add none.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST_F(Gameplay, SlowMotionWithoutASpeedNeverFreezesTheGame) {
  // A speed of 0 used as it stands would be a time scale of 0, which is a pause. The scale has to
  // stay at 1 instead.
  manager->configs->SlomoSpeed = 0;
  manager->SetIsSlowmotion(true);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The same must hold with no configs at all, so the call may not rely on them being there.
  manager->configs.reset();
  manager->SetIsSlowmotion(true);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Gameplay, PlayTimeFollowsGameTime) {
  float told = -1;
  int tellings = 0;
  auto sub = GameplayManagerB::OnUpdatePlayTime.Add([&](float t) {
    told = t;
    ++tellings;
  });
  struct Step {
    float scale;
    int frames;
    // Game seconds the step should add: frames / 60 * scale, so 60 frames at 0.25 give 0.25 s.
    float expectedGain;
  };
  // Fixed frames of 1/60 s: normal speed, a pause, slow motion.
  const Step steps[] = {{1.0f, 60, 1.0f}, {0.0f, 30, 0.0f}, {0.25f, 60, 0.25f}};
  // One frame runs before anything is measured, which keeps the first frame out of the gains.
  eng->RunFrames(1);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scale);
    Time::SetTimeScale(s.scale);
    float before = manager->PlayTime();
    int tellingsBefore = tellings;
    eng->RunFrames(s.frames);
    EXPECT_NEAR(manager->PlayTime() - before, s.expectedGain, 1e-3f);
    // Listeners are told once per frame even while paused: the middle step expects 30 tellings and
    // no gain.
    EXPECT_EQ(tellings - tellingsBefore, s.frames);
    EXPECT_EQ(told, manager->PlayTime());
  }
  GameplayManagerB::OnUpdatePlayTime.Remove(sub);
}

TEST_F(Gameplay, HoldingTWithOneOrTwoSetsTheTimeScale) {
  using engine::Input;
  using engine::KeyCode;
  eng->RunFrames(1);
  Input::SimulateKeyDown(KeyCode::Alpha1);  // without T: nothing
  eng->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Alpha1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // T goes down a frame ahead of the digit, so the digit's press arrives while T is already held.
  Input::SimulateKeyDown(KeyCode::T);
  eng->RunFrames(1);
  Input::SimulateKeyDown(KeyCode::Alpha1);
  eng->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Alpha1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  // A frame with only T held separates the two digits, so the press of 2 is seen on its own.
  eng->RunFrames(1);
  Input::SimulateKeyDown(KeyCode::Alpha2);
  eng->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Alpha2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Gameplay, ShowInterRunsFinishAtOnceUntilTheSecondStage) {
  int finished = 0;
  DataManagerB::SetStageUnlockedCount(1);
  manager->ShowInter("replay_stage", [&] { ++finished; });
  // No frame has run since the call, so the callback must have been run inside ShowInter itself.
  EXPECT_EQ(finished, 1);
  manager->ShowInter("replay_stage", nullptr);  // nothing to run, nothing happens
  // From two unlocks the ad manager decides; without one in the build play goes on.
  DataManagerB::SetStageUnlockedCount(2);
  manager->ShowInter("replay_stage", [&] { ++finished; });
  EXPECT_EQ(finished, 2);
}

TEST_F(Gameplay, SetThemeChangesSkyFogAndGround) {
  auto* ground = engine::GameObject::Create("Ground")->AddComponent<engine::MeshRenderer>();
  // The ground is handed to the manager, while the sun below is only placed in the scene.
  manager->groundRenderer = ground;
  auto theme = std::make_shared<ThemeConfigB>();
  theme->FogColor = engine::Color(0.2f, 0.4f, 0.6f, 1);
  theme->SkyboxMaterial = std::make_shared<engine::Material>();
  theme->GroundMaterial = std::make_shared<engine::Material>();
  auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
  sun->SetIntensity(0.7f);
  // Taken before the first SetTheme, to compare with afterwards.
  const engine::Color ambient = engine::RenderSettings::ambientLight();
  // Without a fog range, an ambient colour or a light intensity those stay as they are.
  manager->SetTheme(theme.get());
  EXPECT_EQ(engine::RenderSettings::fogColor(), theme->FogColor);
  EXPECT_EQ(engine::RenderSettings::skybox(), theme->SkyboxMaterial);
  EXPECT_EQ(ground->sharedMaterial(), theme->GroundMaterial);
  EXPECT_FALSE(engine::RenderSettings::fog());
  EXPECT_EQ(engine::RenderSettings::ambientLight(), ambient);
  EXPECT_FLOAT_EQ(sun->intensity(), 0.7f);
  // With them: fog from start to end, the ambient light and the sun's colour, strength and angle.
  theme->FogStart = 40;
  theme->FogEnd = 200;
  theme->AmbientColor = engine::Color(0.5f, 0.4f, 0.3f, 1);
  theme->LightColor = engine::Color(1, 0.8f, 0.6f, 1);
  theme->LightIntensity = 1.2f;
  theme->LightAngles = engine::Vector3(30, -60, 0);
  manager->SetTheme(theme.get());
  EXPECT_TRUE(engine::RenderSettings::fog());
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 40);
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 200);
  EXPECT_EQ(engine::RenderSettings::ambientLight(), theme->AmbientColor);
  EXPECT_EQ(sun->color(), theme->LightColor);
  EXPECT_FLOAT_EQ(sun->intensity(), 1.2f);
  EXPECT_NEAR(sun->transform()->eulerAngles().x, 30, 0.01f);
  // Euler angles read back in the range 0 to 360, so the -60 set above returns as 300.
  EXPECT_NEAR(sun->transform()->eulerAngles().y, 300, 0.01f);
  // No theme: logged, the look stays.
  manager->SetTheme(nullptr);
  EXPECT_EQ(engine::RenderSettings::fogColor(), theme->FogColor);
}

}  // namespace
}  // namespace game
