// The confirmation overlay headless, and (with BP_SHOT_DIR set, under a display) a picture of
// it for checking by eye:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     <build>/tests/api/api_tests --gtest_filter='StoreConfirmOverlayShot*'
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "api/iap/IAPManagerB.h"
#include "api/iap/StoreConfirmOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/ShotSupport.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

using API::IAP::StoreConfirmOverlay;

// The fixture connects the overlay to the local store, so a purchase opens a dialog whose buttons
// give the answer that other tests pass in by hand.
class StoreConfirmOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("overlay");
    engine::DataFolder::Set(folder);
    // Installing makes the overlay the store's confirmer. That setting is static, so TearDown has
    // to clear it for the tests that follow.
    StoreConfirmOverlay::Install();
  }
  void TearDown() override {
    // The engine goes first, so an overlay or manager still open shuts down while the confirmer
    // and the data folder are in place.
    eng.reset();
    engine::LocalStore::SetConfirmer(nullptr);
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }
  IAPManagerB* Make() {
    // The manager must not wake before IAPInfos is assigned, and the batch holds that back until
    // the function returns.
    engine::Engine::CreationBatch batch;
    auto* manager = engine::GameObject::Create("IAP")->AddComponent<IAPManagerB>();
    manager->IAPInfos = {{"removeads", "org.bikeparkour.game.removeads", 0.01, "$",
                          engine::StoreProductType::NonConsumable}};
    return manager;
  }

  std::filesystem::path folder;
  // This initializer runs before SetUp, so the engine already exists when the folder is set. The
  // manager comes later, from Make, and sees the right folder.
  std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
};

TEST_F(StoreConfirmOverlayTest, BuyCancelOrClosingAnswerThePurchaseOnce) {
  IAPManagerB* iap = Make();
  eng->RunFrames(1);
  std::vector<bool> answers;
  auto record = [&](bool ok) { answers.push_back(ok); };

  iap->PurchaseButtonClick("removeads", record);
  // The overlay is opened within the click itself, so it is current without a frame having run.
  StoreConfirmOverlay* overlay = StoreConfirmOverlay::Current();
  ASSERT_NE(overlay, nullptr);
  bool titled = false;
  for (engine::Text* t : overlay->gameObject()->GetComponentsInChildren<engine::Text>())
    titled |= t->text() == "Remove Ads";
  EXPECT_TRUE(titled);
  overlay->CancelButton()->Press();
  // The pressed overlay is still a valid object until the frame ends, which is why a Ref can be
  // taken after the press.
  engine::Ref<engine::GameObject> first = overlay->gameObject();
  eng->RunFrames(1);
  EXPECT_FALSE(first.alive());
  EXPECT_EQ(StoreConfirmOverlay::Current(), nullptr);

  iap->PurchaseButtonClick("removeads", record);
  ASSERT_NE(StoreConfirmOverlay::Current(), nullptr);
  engine::Destroy(StoreConfirmOverlay::Current()->gameObject());  // gone without a press: a cancel
  eng->RunFrames(1);
  // Destroying the dialog has to settle the purchase; otherwise it would stay in progress and
  // block the next click.
  EXPECT_FALSE(iap->PurchaseInProgress());

  iap->PurchaseButtonClick("removeads", record);
  StoreConfirmOverlay::Current()->BuyButton()->Press();
  EXPECT_EQ(StoreConfirmOverlay::Current(), nullptr);  // closed at the press, gone at the frame's end
  eng->RunFrames(1);
  // Three purchases give exactly three answers: cancel false, destroyed false, buy true. A fourth
  // would mean that closing a dialog answered again after its button had.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(StoreConfirmOverlay::Current(), nullptr);
}

TEST_F(StoreConfirmOverlayTest, AnOverlayLeftOpenAtShutdownIsHarmless) {
  IAPManagerB* iap = Make();
  eng->RunFrames(1);
  iap->PurchaseButtonClick("removeads", [](bool) {});
  ASSERT_NE(StoreConfirmOverlay::Current(), nullptr);
  eng.reset();  // under the sanitizers: no use of the gone store or manager
  // Current is static, so it must be cleared when the engine takes the overlay down, or it would
  // point at a destroyed object.
  EXPECT_EQ(StoreConfirmOverlay::Current(), nullptr);
}

TEST(StoreConfirmOverlayShot, Picture) {
  std::string dir;
  BP_SHOT_DIR_OR_SKIP(dir);
  // The resource root is taken from the source tree, so the picture does not depend on the
  // directory the test is started in.
  engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
  engine::EngineConfig config;
  config.headless = false;
  engine::Engine engine(config);
  engine::RenderSystem* renderer = bptest::AddWindowRenderer(engine);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  // The product is filled in by hand and passed straight to Show, so the picture needs neither a
  // store nor a manager.
  engine::StoreProduct product;
  product.id = "org.bikeparkour.game.removeads";
  product.title = "Remove Ads";
  product.description = "No more banners, interstitials or app-open ads. Rewarded ads stay available.";
  product.priceText = "$1.99";
  StoreConfirmOverlay::Show(product, [](bool) {});
  engine.RunFrames(5);
  ASSERT_TRUE(renderer->SaveScreenshot(dir + "/store_confirm.png"));
}

}  // namespace
