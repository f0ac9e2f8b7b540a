// The shipped game inside the test process, headless, started as `bikeparkour --headless`
// starts it (the first scene, its managers and screens, the world of the last unlocked
// stage), on a fresh store of its own. Helpers run frames until something holds and touch
// the screen where a finger would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "api/ads/LocalAdOverlay.h"
#include "api/connectivity/NoInternetGUI.h"
#include "engine/core/Core.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/app/Autopilot.h"
#include "game/app/GameApp.h"
#include "game/appstart/AppManagerB.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/world/WorldManager.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/data/DataTestSupport.h"

namespace game::test {


class ShippedGame : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    engine::Input::Reset();
    int exitCode = 0;
    eng = StartGame(Options(), exitCode);
    ASSERT_NE(eng, nullptr) << "the game did not start (exit code " << exitCode << ")";
  }
  // The run's options; fixtures that need a window or a sound device change them.
  virtual GameOptions Options() const {
    GameOptions options;
    options.headless = true;
    options.seed = 7;
    return options;
  }
  void TearDown() override {
    eng.reset();
    engine::Input::Reset();
    DataFixture::TearDown();
  }

  // Runs frames until `done` holds (checked before each frame); false when `maxFrames` ran out.
  // A house ad that comes up on the way is closed with its button once it lets itself be.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      CloseShownAd();
      eng->Frame();
    }
    return done();
  }
  void CloseShownAd() {
    auto* ads = eng->GetSystem<engine::LocalAdNetwork>();
    if (!ads || !ads->Showing() || !ads->CanClose() || ads->RewardRemaining() > 0) return;
    auto* overlay = engine::GameObject::FindObjectOfType<API::Ads::LocalAdOverlay>();
    engine::Transform* close = overlay ? overlay->transform()->Find("Fullscreen/Close") : nullptr;
    if (close) Tap(close->gameObject()->GetComponent<engine::RectTransform>()->WorldRect().center());
  }
  void Frames(int n) { eng->RunFrames(n); }

  // The cached screen of that name, open or not; null before it was first opened.
  static OrvExtension::GUI::BaseGUI* Screen(const std::string& name) {
    auto* gui = OrvExtension::GUI::GUIController::Ins();
    if (!gui) return nullptr;
    for (const auto& [key, screen] : gui->InstantiatedGUIs())
      if (key == name) return screen.get();
    return nullptr;
  }
  static bool IsOpen(const std::string& name) {
    auto* screen = Screen(name);
    return screen && screen->gameObject()->activeInHierarchy();
  }
  // A component on the object at `path` under `root`; null when either is missing.
  template <class T>
  static T* Child(engine::Component* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }

  // Runs until a finger on the middle of `target` would land on it (nothing in front, no
  // screen still animating over it).
  bool RunUntilReachable(engine::Component* target, int maxFrames = 180) {
    if (!target) return false;
    engine::Ref<engine::GameObject> aim = target->gameObject();
    return RunUntil(
        [aim] {
          if (!aim.alive()) return false;
          auto* rt = aim->GetComponent<engine::RectTransform>();
          engine::GameObject* hit = rt ? engine::EventSystem::RaycastTopmost(rt->WorldRect().center()) : nullptr;
          for (engine::GameObject* g = hit; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
            if (g == aim.get()) return true;
          return false;
        },
        maxFrames);
  }

  // Screen point (pixels, bottom-left origin) at the middle of a rectangle.
  static engine::Vector2 CenterOf(engine::Component* c) {
    auto* rt = c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return {-1, -1};
    return rt->WorldRect().center();
  }
  // A finger lands and lifts, a frame each.
  void Tap(engine::Vector2 at, int finger = 9) {
    engine::Input::SimulateTouchBegan(finger, at);
    Frames(1);
    engine::Input::SimulateTouchEnded(finger);
    Frames(1);
  }
  // A key pressed with the text it types (empty for keys that type none), then let go.
  void Type(engine::KeyCode key, const std::string& text) {
    engine::Input::SimulateKeyDown(key);
    if (!text.empty()) engine::Input::SimulateText(text);
    Frames(1);
    engine::Input::SimulateKeyUp(key);
    Frames(1);
  }

  // Runs the start-up until the app start has let the player in, or (with no stored name)
  // until the name screen is up. False when neither came.
  bool RunStartUp(int maxFrames = 2400) {
    return RunUntil([] { return (AppManagerB::Ins() && AppManagerB::Ins()->IsLoaded) || IsOpen("NameGUI"); },
                    maxFrames);
  }

  // With a name (no name screen; stored as the name screen stores it) and the autopilot
  // answering what holds play up,
  // runs until the rider rides with the play screen up and no ad over it; the connectivity
  // check is off. False when that takes more than `maxFrames`.
  bool RunIntoTheRace(int maxFrames = 60 * 60) {
    DataManagerB::SetUserName("TestRider");
    // The first start's help panel read and closed, as a returning player's.
    engine::PlayerPrefs::SetInt("ShowTutorial", 1);
    for (auto* check : engine::GameObject::FindObjectsOfType<API::Connectivity::NoInternetGUI>(true))
      check->SetEnabled(false);
    Autopilot::Install();
    return RunUntil(
        [] {
          auto* world = WorldManager::Ins();
          auto* gameplay = GameplayManagerB::Ins();
          Biker* rider = gameplay ? gameplay->player.get() : nullptr;
          return world && world->IsInitilized() && rider && rider->IsActivated() && rider->IsAlive() && IsOpen("PlayGUIB") &&
                 !engine::LocalAdNetwork::Ensure()->Showing();
        },
        maxFrames);
  }

  std::unique_ptr<engine::Engine> eng;
};

}  // namespace game::test
