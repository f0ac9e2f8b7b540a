// Pictures of the shipped game as a new player meets it, for checking by eye: the name
// screen while typing, the offline notice beside the help panel and over play, the ride with
// bots about and a join notice, the shop with its previews and a stage clear. Skipped unless
// BP_SHOT_DIR names a folder; then, under a display, it writes first_*.png there:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/game/game_tests --gtest_filter='FirstPlayShot*'   (one command line)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "api/connectivity/NoInternetGUI.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/app/Autopilot.h"
#include "game/app/GameApp.h"
#include "game/appstart/AppManagerB.h"
#include "game/bots/RankUI.h"
#include "game/rider/NameTagB.h"
#include "game/screens/NameGUI.h"
#include "game/screens/PlayGUIB.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageManagerB.h"
#include "game/world/WorldManager.h"
#include "orvextension/gui/GUIController.h"
#include "tests/engine/render/ShotSupport.h"
#include "tests/engine/services/web/LoopbackServer.h"
#include "tests/game/app/ShippedGameFixture.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::Input;
using OrvExtension::GUI::GUIController;

class FirstPlayShot : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    BP_SHOT_DIR_OR_SKIP(dir);
    DataFixture::SetUp();
    Input::Reset();
  }
  void TearDown() override {
    eng.reset();
    API::Connectivity::NoInternetGUI::SetCheckAddress("");
    Input::Reset();
    if (!dir.empty()) DataFixture::TearDown();
  }

  void Start() {
    GameOptions options;
    options.seed = 7;
    int exitCode = 0;
    eng = StartGame(options, exitCode, &renderer);
    ASSERT_NE(eng, nullptr) << exitCode;
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  }
  // Frames until `done` or `seconds` of real time; house ads are closed as soon as they can be.
  bool RunFor(float seconds, const std::function<bool()>& done = nullptr) {
    const float until = engine::Time::realtimeSinceStartup() + seconds;
    while (engine::Time::realtimeSinceStartup() < until) {
      if (auto* ads = eng->GetSystem<engine::LocalAdNetwork>(); ads && ads->Showing() && ads->CanClose()) ads->Close();
      if (done && done()) return true;
      eng->Frame();
    }
    return done ? done() : true;
  }
  void Tap(engine::Component* c) {
    ASSERT_NE(c, nullptr);
    engine::Vector2 at = c->GetComponent<engine::RectTransform>()->WorldRect().center();
    Input::SimulateTouchBegan(3, at);
    eng->Frame();
    Input::SimulateTouchEnded(3);
    eng->Frame();
  }
  void Shot(const std::string& name) {
    eng->Frame();
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/" + name)) << name;
  }
  static engine::Component* Screen(const std::string& name) {
    for (const auto& [key, screen] : GUIController::Ins()->InstantiatedGUIs())
      if (key == name && screen.alive() && screen->gameObject()->activeInHierarchy()) return screen.get();
    return nullptr;
  }

  std::string dir;
  std::unique_ptr<engine::Engine> eng;
  engine::RenderSystem* renderer = nullptr;
};

TEST_F(FirstPlayShot, AFirstRide) {
  // Nothing answers at this address: the game is offline.
  API::Connectivity::NoInternetGUI::SetCheckAddress(bptest::RefusedAddress());
  Start();

  ASSERT_TRUE(RunFor(40, [] { return Screen("NameGUI") != nullptr; })) << "no name screen";
  RunFor(1.5f);
  auto* name = static_cast<NameGUI*>(Screen("NameGUI"));
  Tap(name->nameField.get());
  for (const char* key : {"n", "i", "c", "o"}) {
    Input::SimulateText(key);
    eng->Frame();
  }
  Shot("first_name_typing.png");

  Tap(name->confirmButton.get());
  ASSERT_TRUE(RunFor(10, [] { return AppManagerB::Ins()->IsLoaded; }));
  RunFor(3);
  Shot("first_offline_help.png");
  // The first start's help panel read and closed.
  auto* play = static_cast<PlayGUIB*>(Screen("PlayGUIB"));
  ASSERT_NE(play, nullptr);
  Tap(play->transform()->Find("HelpPanel/Card/CloseButton")->gameObject()->GetComponent<engine::RectTransform>());
  RunFor(3);
  Shot("first_offline_play.png");

  bptest::LoopbackServer online;
  online.Get("/", [](const bptest::HttpRequest&, bptest::HttpResponse& res) { res.status = 200; });
  online.Start();
  API::Connectivity::NoInternetGUI::SetCheckAddress(online.Url("/"));
  // A drag above the stick's quarter puts the camera hint away, as a first look around does.
  Input::SimulateTouchBegan(4, {400, 740});
  eng->Frame();
  for (int i = 1; i <= 8; ++i) {
    Input::SimulateTouchMoved(4, {400.0f + 6.0f * static_cast<float>(i), 740});
    eng->Frame();
  }
  Input::SimulateTouchEnded(4);
  // Ride among the bots (the autopilot steers through the stick's own input and turns offers
  // down): a bot's tag in view, then a rider joining, its notice up.
  Autopilot* pilot = Autopilot::Install();
  ASSERT_NE(pilot, nullptr);
  const auto tagShown = [] {
    for (NameTagB* t : NameTagB::All())
      if (t->Visibility() > 0.9f) return true;
    return false;
  };
  const auto noticeShown = [] {
    for (ConnectText* c : engine::GameObject::FindObjectsOfType<ConnectText>(false))
      if (c->text && c->text->color().a > 0.8f) return true;
    return false;
  };
  EXPECT_TRUE(RunFor(60, tagShown)) << "no bot's tag in view within 60 s";
  Shot("first_play_bots.png");
  EXPECT_TRUE(RunFor(90, noticeShown)) << "no rider joined or left within 90 s";
  Shot("first_play_notice.png");
  pilot->SetEnabled(false);

  // Back in play (a world may be loading, the rider respawning).
  ASSERT_TRUE(RunFor(30, [] { return Screen("PlayGUIB") != nullptr; })) << "the play screen did not come back";
  play = static_cast<PlayGUIB*>(Screen("PlayGUIB"));
  Tap(play->shopButton.get());
  RunFor(2);
  Shot("first_shop.png");
  GUIController::Ins()->Close("ShopGUIB");
  RunFor(1);

  // Two checkpoints reached: the second opens the stage clear screen.
  for (int reached = 0; reached < 2; ++reached) {
    CheckPointB* checkPoint = WorldManager::Ins()->StageManager()->lastStage();
    ASSERT_NE(checkPoint, nullptr);
    checkPoint->Check();
    RunFor(1);
  }
  ASSERT_TRUE(RunFor(5, [] { return Screen("ClearStageGUIB") != nullptr; })) << "no stage clear";
  RunFor(2);
  Shot("first_stage_clear.png");
}

}  // namespace
}  // namespace game
