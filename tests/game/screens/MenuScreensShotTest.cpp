// Pictures of the menu screens over a plain backdrop, for checking the templates by eye.
// Skipped unless BP_SHOT_DIR names a folder; then, under a display (Xvfb), it writes
// gift.png, shop.png, shop_bikes.png, skins.png, loading.png, name.png, settings.png, rate.png, newland.png:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='MenuScreensShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "game/data/BoosterData.h"
#include "game/data/DataManagerB.h"
#include "game/screens/GiftGUIB.h"
#include "game/screens/LoadWorldGUIB.h"
#include "game/screens/NameGUI.h"
#include "game/screens/NewLandGUIB.h"
#include "game/screens/SettingGUIB.h"
#include "game/screens/ShopGUIB.h"
#include "game/screens/SkinGUIB.h"
#include "orvextension/gui/GUIController.h"
#include "orvextension/gui/RateGUI.h"
#include "tests/game/data/DataTestSupport.h"

namespace menu_screens_test {

using game::DataManagerB;
using OrvExtension::GUI::GUIController;

// Opens the menu screens one after another in a windowed engine and saves pictures of them. SetUp
// builds the engine, renderer, camera and loaded data manager; the test then opens each screen
// through the GUIController, fills it with sample data, and mostly hands it to Shoot, which saves
// the picture and closes the screen before the next one opens. The shop and rating screens also
// save a picture directly, because they need a button press at a set moment. The assertions check
// that screens open and images are written; no assertion compares what the pictures show.
class MenuScreensShotTest : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    // Comes before the base set-up, so a skipped run leaves eng null and TearDown has nothing to
    // undo.
    BP_SHOT_DIR_OR_SKIP(dir);
    DataFixture::SetUp();
    engine::EngineConfig config;
    config.headless = false;
    eng = std::make_unique<engine::Engine>(config);
    renderer = bptest::AddWindowRenderer(*eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->AddComponent<engine::Camera>()->SetBackgroundColor({0.45f, 0.7f, 0.95f, 1});
    engine::GameObject::Create("Managers")->AddComponent<DataManagerB>();
    // Loading spreads over frames. The cap of 300 turns a load that never finishes into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 300 && !DataManagerB::Ins()->IsLoaded(); ++i) eng->RunFrames(1);
    ASSERT_TRUE(DataManagerB::Ins()->IsLoaded());
    DataManagerB::SetCoin(450);
  }
  void TearDown() override {
    // A null eng means set-up stopped at the skip, before DataFixture::SetUp ran, so its TearDown
    // is left out too.
    if (!eng) return;
    eng.reset();
    // The time scale is static and outlives the engine, so it is put back to 1 for the next test.
    engine::Time::SetTimeScale(1);
    DataFixture::TearDown();
  }
  // Runs 40 frames before the picture so the screen can settle, and 40 after closing so it is gone
  // before the next one. A null screen fails here, but ASSERT returns only from this function, so
  // the test goes on to the remaining screens.
  void Shoot(OrvExtension::GUI::BaseGUI* screen, const std::string& name) {
    ASSERT_NE(screen, nullptr) << name;
    eng->RunFrames(40);
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/" + name + ".png")) << name;
    screen->Close();
    eng->RunFrames(40);
  }

  std::string dir;
  std::unique_ptr<engine::Engine> eng;
  engine::RenderSystem* renderer = nullptr;
};

TEST_F(MenuScreensShotTest, EveryMenuScreen) {
  GUIController* gui = GUIController::Ins();
  auto skins = DataManagerB::Ins()->ShopSkins();
  // One skin is unlocked and another owned before the skins screen opens, so the picture has skins
  // in different states.
  skins->GetData("skin_racer")->Unlock();
  skins->GetData("skin_ninja")->Own("test");

  auto* gift = gui->Open<game::GiftGUIB>();
  ASSERT_NE(gift, nullptr);
  std::shared_ptr<engine::Sprite> jetpack;
  for (const auto& booster : DataManagerB::Ins()->Booters()->Datas)
    if (booster->ID == "booster_jetpack") jetpack = booster->Avatar;
  gift->SetUp("booster_jetpack", "Jetpack", "Fly over the next gap for ten seconds.", 200, jetpack, true,
              game::GiftType::Booster, [] {});
  Shoot(gift, "gift");

  auto* shop = gui->Open<game::ShopGUIB>();
  ASSERT_NE(shop, nullptr);
  eng->RunFrames(40);
  // Saved directly because Shoot would close the shop, and the same opening is needed for the
  // second tab's picture.
  ASSERT_TRUE(renderer->SaveScreenshot(dir + "/shop.png"));
  // Guards the index below: the second tab exists only if both were spawned.
  ASSERT_EQ(shop->SpawnedTabs().size(), 2u);
  shop->SpawnedTabs()[1]->GetComponent<engine::Button>()->Press();
  Shoot(shop, "shop_bikes");

  Shoot(gui->Open<game::SkinGUIB>(), "skins");

  auto* loading = gui->Open<game::LoadWorldGUIB>();
  ASSERT_NE(loading, nullptr);
  loading->UpdateLoadPercent(0.625f);
  Shoot(loading, "loading");

  Shoot(gui->Open<game::NameGUI>(), "name");
  Shoot(gui->Open<game::SettingGUIB>(), "settings");

  auto* rate = gui->Open<OrvExtension::GUI::RateGUI>();
  ASSERT_NE(rate, nullptr);
  eng->RunFrames(20);
  // Index 2 is the third star. The picture is taken two frames after the press, not after Shoot's
  // forty, and then 60 more frames run before the next screen opens.
  rate->stars[2]->GetComponent<engine::Button>()->Press();
  eng->RunFrames(2);
  ASSERT_TRUE(renderer->SaveScreenshot(dir + "/rate.png"));
  eng->RunFrames(60);

  auto* land = gui->Open<game::NewLandGUIB>();
  ASSERT_NE(land, nullptr);
  land->SetLand(DataManagerB::Ins()->Worlds()->GetStage(3));
  Shoot(land, "newland");
}

}  // namespace menu_screens_test
