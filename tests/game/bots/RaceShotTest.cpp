// A picture of the real game with bots racing, for checking the rank board and its notices
// by eye. Skipped unless BP_SHOT_DIR names a folder; then, under a display, it plays the
// first scene with the autopilot (without drawing, so it is quick), then draws a few
// frames and writes race.png there:
//   BP_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/game/game_tests --gtest_filter='RaceShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/game/ShotSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "api/connectivity/NoInternetGUI.h"
#include "engine/core/Core.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/nav/NavComponents.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenSystem.h"
#include "game/app/Autopilot.h"
#include "game/app/ServiceWiring.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "game/bots/RankUI.h"
#include "orvextension/gui/GUIController.h"
#include "game/data/StoredSettingKeysB.h"
#include "orvextension/GameExtensions.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;

class RaceShot : public game_data_test::DataFixture {};

TEST_F(RaceShot, BotsRacingWithTheRankBoard) {
  const char* env = std::getenv("BP_SHOT_DIR");
  if (!env || !*env) GTEST_SKIP() << "set BP_SHOT_DIR (and run under a display) to write the picture";
  engine::PlayerPrefs::SetString(StoredSettingKeysB::USER_NAME, "ShotRider");  // no name screen
  engine::EngineConfig config;
  config.headless = false;
  engine::Engine eng(config);
  eng.AddSystem(std::make_unique<engine::InputSystem>(), -100);
  eng.AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::PhysicsSystem::kDefaultOrder);
  engine::TweenSystem::Install(eng);
  OrvExtension::GameExtensions::Install(eng);
  WireServices();
  engine::NavMeshSource::SetMeshLookup([](GameObject* go) -> std::shared_ptr<const engine::Mesh> {
    auto* filter = go->GetComponent<engine::MeshFilter>();
    return filter ? std::shared_ptr<const engine::Mesh>(filter->sharedMesh()) : nullptr;
  });
  ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
  Autopilot::Install();
  for (auto* check : GameObject::FindObjectsOfType<API::Connectivity::NoInternetGUI>(true)) check->SetEnabled(false);
  // Into the race, until a join or leave notice is up over the play screen (no ad over it).
  auto noticeShown = [] {
    auto* gui = OrvExtension::GUI::GUIController::Ins();
    for (const auto& [name, screen] : gui->InstantiatedGUIs()) {
      if (name != "PlayGUIB" || !screen || !screen->gameObject()->activeInHierarchy()) continue;
      for (auto* notice : screen->gameObject()->GetComponentsInChildren<ConnectText>(false))
        if (notice->text && notice->text->color().a > 0.9f) return true;
    }
    return false;
  };
  bool shown = false;
  for (int i = 0; i < 60 * 180 && !shown; ++i) {
    eng.Frame();
    shown = noticeShown() && !engine::LocalAdNetwork::Ensure()->Showing();
  }
  ASSERT_TRUE(shown) << "no join or leave notice over the play screen within three minutes";

  engine::RenderSystem* renderer = game::test::AddWindowRenderer(eng, 500);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  eng.RunFrames(3);
  const std::string file = std::string(env) + "/race.png";
  ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
}

}  // namespace
}  // namespace game
