// A headless engine with the catalogues loaded, a fresh settings store, the analytics events
// captured, and the ad and purchase hooks of the menu screens recorded: a test answers each
// rewarded video itself through Answer().
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/Time.h"
#include "game/data/DataManagerB.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/GUIController.h"
#include "orvextension/gui/OrvEManager.h"
#include "tests/game/FakeGameServices.h"
#include "tests/game/data/DataTestSupport.h"

namespace menu_screens_test {

class MenuScreensFixture : public game_data_test::DataFixture {
 protected:
  struct Rewarded {
    std::string placement;
    std::function<void(bool)> onDone;
  };

  void SetUp() override {
    DataFixture::SetUp();
    eng = std::make_unique<engine::Engine>();
    engine::Time::SetTimeScale(1);
    OrvExtension::GUI::BasePopupGUI::ResetOpeningCount();
    services.ads->rewarded = [this](const std::string& placement, std::function<void(bool)> done) {
      rewarded.push_back({placement, std::move(done)});
    };
    services.ads->full = [this](const std::string& placement, std::function<void()> closed) {
      fulls.push_back(placement);
      if (closed) closed();
    };
    services.store->restore = [this] { ++restores; };
    engine::GameObject::Create("Managers")->AddComponent<game::DataManagerB>();
    for (int i = 0; i < 300 && !game::DataManagerB::Ins()->IsLoaded(); ++i) eng->RunFrames(1);
    ASSERT_TRUE(game::DataManagerB::Ins()->IsLoaded());
    gui = OrvExtension::GUI::GUIController::Ins();
  }

  void TearDown() override {
    eng.reset();
    engine::Time::SetTimeScale(1);
    DataFixture::TearDown();
  }

  // Answers the last rewarded video asked for.
  void Answer(bool finished) {
    ASSERT_FALSE(rewarded.empty()) << "no rewarded video was asked for";
    auto done = std::move(rewarded.back().onDone);
    if (done) done(finished);
  }

  void Frames(int n) { eng->RunFrames(n); }

  // Opens the screen from its template; on failure the log says why.
  template <class T>
  T* OpenScreen() {
    engine::LogCapture log;
    T* screen = gui->Open<T>();
    if (!screen) {
      ADD_FAILURE() << "GUI/" << engine::TypeName<T>() << " did not open";
      for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    }
    return screen;
  }

  // A component on the object at `path` under `root`; null when either is missing.
  template <class T>
  static T* Child(engine::Component* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  static bool Shown(engine::Component* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeInHierarchy();
  }

  fake_services::All services;
  std::unique_ptr<engine::Engine> eng;
  OrvExtension::GUI::GUIController* gui = nullptr;
  std::vector<Rewarded> rewarded;
  std::vector<std::string> fulls;
  int restores = 0;
};

}  // namespace menu_screens_test
