// Pictures of the play, death, restart, ad-break and stage clear screens from their real
// templates over a stand-in game view, for checking the layouts by eye. Skipped unless
// BP_SHOT_DIR names a folder; then, under a display (Xvfb), it writes play.png (with the
// first-ride help), play_hud.png, rip_revive.png, rip_skip.png, restart.png, wait_ads.png, clear_stage.png and
// clear_stage_unlocked.png there:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='PlayScreensShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/BoosterButtonB.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/CurrencyGUIB.h"
#include "game/screens/PlayGUIB.h"
#include "game/screens/RestartGameGUIB.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/screens/RipGUIB.h"
#include "game/screens/WaitAdsGUIB.h"
#include "game/world/CheckPointB.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using OrvExtension::GUI::GUIController;

void Block(engine::Transform* parent, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pos,
           engine::Vector2 size, const engine::Color& color) {
  GameObject* go = GameObject::Create("Block");
  go->transform()->SetParent(parent, false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  go->AddComponent<engine::Image>()->SetColor(color);
}

// Sky, ground and a few blocks, drawn below every screen.
void Backdrop() {
  GameObject* root = GameObject::Create("Backdrop");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<engine::Canvas>()->sortingOrder = -10;
  engine::Transform* c = root->transform();
  Block(c, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.45f, 0.7f, 0.95f, 1});
  Block(c, {0, 0}, {1, 0.35f}, {0, 0}, {0, 0}, {0.35f, 0.6f, 0.3f, 1});
  Block(c, {0.3f, 0.35f}, {0.7f, 0.35f}, {0, -120}, {0, 240}, {0.55f, 0.55f, 0.58f, 1});
  for (int i = 0; i < 4; ++i)
    Block(c, {0.5f, 0.35f}, {0.5f, 0.35f}, {-260.0f + i * 175.0f, 70.0f + (i % 2) * 50.0f}, {120, 140.0f + (i % 2) * 100.0f},
          {0.85f, 0.5f, 0.25f, 1});
}

class PlayScreensShot : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    BP_SHOT_DIR_OR_SKIP(dir);
    DataFixture::SetUp();
    engine::EngineConfig config;
    config.headless = false;
    eng = std::make_unique<engine::Engine>(config);
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    renderer = bptest::AddWindowRenderer(*eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    eng->SetActiveScene(eng->CreateScene("Main"));
    GameObject* managers = GameObject::Create("Managers");
    data = managers->AddComponent<DataManagerB>();
    gameplay = managers->AddComponent<GameplayManagerB>();
    for (int i = 0; i < 600 && !data->IsLoaded(); ++i) eng->RunFrames(1);
    ASSERT_TRUE(data->IsLoaded());
    Backdrop();
  }
  void TearDown() override {
    eng.reset();
    engine::Time::SetTimeScale(1);
    if (!dir.empty()) DataFixture::TearDown();
  }
  void Shoot(const std::string& name) {
    eng->RunFrames(40);  // past every opening animation
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/" + name)) << name;
  }
  template <class T>
  void CloseNow() {
    GUIController::Ins()->Close<T>();
    eng->RunFrames(30);
  }

  std::string dir;
  std::unique_ptr<engine::Engine> eng;
  engine::RenderSystem* renderer = nullptr;
  DataManagerB* data = nullptr;
  GameplayManagerB* gameplay = nullptr;
};

TEST_F(PlayScreensShot, EveryScreen) {
  auto* gui = GUIController::Ins();
  DataManagerB::SetCoin(1250);
  auto third = data->Worlds()->GetStage(2);
  third->Unlock();
  auto* play = gui->Open<PlayGUIB>();
  gui->Open<CurrencyGUIB>();
  ASSERT_NE(play, nullptr);
  eng->RunFrames(2);
  CheckPointB::OnUnlockStage.Invoke(third.get());
  gameplay->SetPlayTime(83.4f);
  Biker::OnUpdateHeight.Invoke(12.9f);
  // A running high jump and shield, as the booster manager would announce them.
  for (const auto& booster : data->Booters()->Datas)
    if (booster->ID == "booster_high_jump" || booster->ID == "booster_shield")
      BoosterManagerB::OnUpdateBoosterState.Invoke(booster.get(), true);
  Shoot("play.png");
  // The first-ride help put away, as its button does: the HUD itself.
  engine::Transform* help = play->transform()->Find("HelpPanel/Card/CloseButton");
  ASSERT_NE(help, nullptr);
  help->gameObject()->GetComponent<engine::Button>()->Press();
  Shoot("play_hud.png");

  gui->Close<PlayGUIB>();
  for (bool canRevive : {true, false}) {
    auto* rip = gui->Open<RipGUIB>();
    ASSERT_NE(rip, nullptr);
    rip->SetUp(canRevive);
    Shoot(canRevive ? "rip_revive.png" : "rip_skip.png");
    CloseNow<RipGUIB>();
  }
  ASSERT_NE(gui->Open<RestartGameGUIB>(), nullptr);
  Shoot("restart.png");
  CloseNow<RestartGameGUIB>();
  ASSERT_NE(gui->Open<WaitAdsGUIB>(), nullptr);
  Shoot("wait_ads.png");
  CloseNow<WaitAdsGUIB>();

  auto skin = data->ShopSkins()->LockedSkin();
  ASSERT_NE(skin, nullptr);
  skin->TotalUnlockProgress = 4;
  skin->SetUnlockProgress(1);
  auto* clear = gui->Open<ClearStageGUIB>();
  ASSERT_NE(clear, nullptr);
  clear->SetUpBike(std::dynamic_pointer_cast<BikeData>(data->BikeDatas()->LockedSkin()));
  Shoot("clear_stage.png");
  CloseNow<ClearStageGUIB>();

  // One point from full: the skin unlocks and is offered for a video.
  skin->SetUnlockProgress(skin->TotalUnlockProgress - 1);
  ASSERT_NE(gui->Open<ClearStageGUIB>(), nullptr);
  Shoot("clear_stage_unlocked.png");
}

}  // namespace
}  // namespace game
