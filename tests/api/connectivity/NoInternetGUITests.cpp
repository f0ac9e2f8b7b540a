/*
 * Exercises the no-connection popup against a loopback HTTP server, with a refused address
 * standing for being offline. The fixture builds the component and its popup by hand; tests then
 * pump frames until enough game time has passed, while the answers arrive in real time. The check
 * address is static and outlives an engine, so it is set before the component exists and put back
 * afterwards. The remaining tests call the result classifier directly and load the real prefab,
 * once for its structure and once for a picture.
 */
#include "api/connectivity/NoInternetGUI.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/ShotSupport.h"
#include "tests/engine/services/web/LoopbackServer.h"

namespace {

using API::Connectivity::NoInternetGUI;

class NoInternetGUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    // The handler reads status at each request, so a test can change the answer without restarting
    // the server.
    server.Get("/", [this](const bptest::HttpRequest&, bptest::HttpResponse& res) { res.status = status; });
    server.Start();
    NoInternetGUI::SetCheckAddress(server.Url("/"));
    eng = std::make_unique<engine::Engine>();
    auto* root = engine::GameObject::Create("NoInternet");
    popupObject = engine::GameObject::Create("Popup");
    popupObject->transform()->SetParent(root->transform());
    gui = root->AddComponent<NoInternetGUI>();
    gui->popup = popupObject;
  }
  void TearDown() override {
    // The engine goes first, so no component is still running checks when the address changes.
    eng.reset();
    NoInternetGUI::SetCheckAddress("");
  }

  // Runs frames until `seconds` of game time have passed (answers arrive meanwhile).
  void RunGameSeconds(float seconds) {
    // The target is in scaled game time, so this cannot be used at time scale 0: the clock would
    // stand still and the wait would end at Pump's limit instead.
    const float until = engine::Time::time() + seconds;
    bptest::Pump(*eng, [&] { return engine::Time::time() >= until; }, 30);
  }

  bptest::LoopbackServer server;
  int status = 200;
  std::unique_ptr<engine::Engine> eng;
  engine::GameObject* popupObject = nullptr;
  NoInternetGUI* gui = nullptr;
};

TEST_F(NoInternetGUITest, NoCheckDuringTheFirstSecondsOfGameTime) {
  // The popup is switched on first, so finding it hidden a frame later shows that the component
  // did it.
  popupObject->SetActive(true);
  eng->RunFrames(1);
  EXPECT_FALSE(popupObject->activeSelf()) << "hidden when first enabled";
  // The two waits bracket the first check: none by about 5.4 s, one under way by about 5.6 s.
  RunGameSeconds(5.4f);
  EXPECT_EQ(server.Served(), 0);
  EXPECT_FALSE(gui->isRequesting);
  RunGameSeconds(0.2f);
  EXPECT_TRUE(gui->isRequesting);
  // A request under way has not necessarily reached the server, so frames are pumped until it is
  // counted.
  bptest::Pump(*eng, [&] { return server.Served() == 1; });
  EXPECT_EQ(server.Served(), 1);
}

TEST_F(NoInternetGUITest, GoingOfflineShowsThePopupAndComingBackHidesIt) {
  RunGameSeconds(7);
  const int online = server.Served();
  // The first check starts after about 5.5 s, so 7 s leaves room for one or two of them.
  EXPECT_GE(online, 1);
  EXPECT_LE(online, 2);  // one request at a time, about one a second
  EXPECT_FALSE(popupObject->activeSelf());

  NoInternetGUI::SetCheckAddress(bptest::RefusedAddress());
  // Checks go out about one a second, so 2.1 s covers the rest of the current interval, any answer
  // still due from the old address, and a check of the new one.
  RunGameSeconds(2.1f);
  EXPECT_TRUE(popupObject->activeSelf());

  NoInternetGUI::SetCheckAddress(server.Url("/"));
  RunGameSeconds(2.1f);
  EXPECT_FALSE(popupObject->activeSelf());
}

TEST_F(NoInternetGUITest, AnErrorStatusProvesConnectivity) {
  for (int code : {404, 500}) {
    status = code;
    // Forcing the popup on makes its disappearance the proof that the error answer was read as
    // being online.
    popupObject->SetActive(true);
    const int before = server.Served();
    // Both conditions are needed: the server counts a request before the client has read the
    // answer, and isRequesting is also false between checks. The first pass also has to sit
    // through the opening delay.
    bptest::Pump(*eng, [&] { return server.Served() > before && !gui->isRequesting; }, 10);
    EXPECT_FALSE(popupObject->activeSelf()) << code;
  }
}

TEST_F(NoInternetGUITest, APauseHoldsTheChecksAndThePopup) {
  NoInternetGUI::SetCheckAddress(bptest::RefusedAddress());
  RunGameSeconds(7);
  ASSERT_TRUE(popupObject->activeSelf());

  engine::Time::SetTimeScale(0);
  NoInternetGUI::SetCheckAddress(server.Url("/"));
  // Game time stands still here, so the predicate never ends the wait and Pump runs until its 0.3
  // limit.
  bptest::Pump(*eng, [] { return false; }, 0.3);
  // A check may go out as the pause begins, but its result is not read while paused.
  EXPECT_LE(server.Served(), 1);
  EXPECT_TRUE(popupObject->activeSelf());

  engine::Time::SetTimeScale(1);
  RunGameSeconds(2.1f);
  EXPECT_FALSE(popupObject->activeSelf());
}

TEST_F(NoInternetGUITest, DisablingMidCheckLeavesNoCheckStuck) {
  // About 5.6 s lands while the first check is still unanswered, as in the first test.
  RunGameSeconds(5.6f);
  ASSERT_TRUE(gui->isRequesting);
  gui->gameObject()->SetActive(false);
  // Checks run one at a time, so a flag left set by the interrupted request would block later ones
  // after the object is enabled again.
  EXPECT_FALSE(gui->isRequesting);
  gui->gameObject()->SetActive(true);
  const int before = server.Served();
  RunGameSeconds(2.5f);
  EXPECT_GT(server.Served(), before);
}

TEST(NoInternetGUIResult, OnlyAFailedConnectionCountsAsOffline) {
  using engine::WebResponse;
  // Status 0 means no HTTP answer came at all. The status decides, not the error text: the last
  // case below carries an error with status 200 and still counts as online.
  EXPECT_TRUE(NoInternetGUI::IsConnectionError(WebResponse{0, "", "Couldn't connect to server"}));
  EXPECT_FALSE(NoInternetGUI::IsConnectionError(WebResponse{200, "ok", ""}));
  EXPECT_FALSE(NoInternetGUI::IsConnectionError(WebResponse{404, "", ""}));
  // An answer that came but could not be kept (too large) still proves the connection.
  EXPECT_FALSE(NoInternetGUI::IsConnectionError(WebResponse{200, "", "the answer is larger than 4194304 bytes"}));
}

TEST(NoInternetGUITemplate, LoadsWithItsPopupHidden) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine e;
  // The capture starts before the load, so that warnings raised while the prefab is read are
  // caught too.
  engine::LogCapture log;
  auto prefab = engine::Resources::Load<engine::Prefab>("GUI/NoInternetGUI");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* root = engine::Instantiate(prefab);
  ASSERT_NE(root, nullptr);
  auto* gui = root->GetComponent<NoInternetGUI>();
  ASSERT_NE(gui, nullptr);
  ASSERT_TRUE(gui->popup.alive());
  EXPECT_EQ(gui->popup->name(), "Popup");
  EXPECT_FLOAT_EQ(gui->timeDelay, 1);
  e.RunFrames(1);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(gui->popup->activeSelf());
  bool titled = false;
  // Passing true includes inactive children, which matters because the popup is already hidden at
  // this point.
  for (auto* text : root->GetComponentsInChildren<engine::Text>(true)) titled |= text->text() == "NO INTERNET CONNECTION";
  EXPECT_TRUE(titled);
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning)) << "the template loads cleanly";
}

// For looking at the popup: BP_SHOT_DIR=<folder> xvfb-run api_tests --gtest_filter='*PopupPicture*'
TEST(NoInternetGUITemplate, PopupPicture) {
  std::string dir;
  // Without a picture folder in the environment the test is skipped here, before it needs a
  // window.
  BP_SHOT_DIR_OR_SKIP(dir);
  engine::EngineConfig config;
  config.headless = false;
  engine::Engine e(config);
  engine::RenderSystem* renderer = bptest::AddWindowRenderer(e);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  auto* root = engine::Instantiate(engine::Resources::Load<engine::Prefab>("GUI/NoInternetGUI"));
  ASSERT_NE(root, nullptr);
  auto* gui = root->GetComponent<NoInternetGUI>();
  e.RunFrames(1);
  // The component hides its popup on the first frame, so the popup is switched on after that frame
  // and drawn during the next three.
  gui->popup->SetActive(true);
  e.RunFrames(3);
  ASSERT_TRUE(renderer->SaveScreenshot(dir + "/no_internet.png"));
}

}  // namespace
