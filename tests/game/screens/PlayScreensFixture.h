// A first scene for the play, death and stage clear screens: stored settings of this test,
// the data and gameplay managers with the real catalogues loaded, the screens from their
// real templates, and every outside hook of the screens unwired.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/FakeGameServices.h"
#include "tests/game/data/DataTestSupport.h"

namespace game::screens_test {

class PlayScreens : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    OrvExtension::GUI::BasePopupGUI::ResetOpeningCount();
    capture = std::make_unique<engine::LogCapture>();
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    eng->SetActiveScene(eng->CreateScene("Main"));
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    data = managers->AddComponent<DataManagerB>();
    gameplay = managers->AddComponent<GameplayManagerB>();
    gameplay->configs = std::make_shared<GameConfigsB>();
    gameplay->configs->SlomoSpeed = 0.25f;
    for (int i = 0; i < 600 && !data->IsLoaded(); ++i) eng->RunFrames(1);
    ASSERT_TRUE(data->IsLoaded());
    ASSERT_NE(data->Worlds(), nullptr);
  }
  void TearDown() override {
    eng.reset();
    capture.reset();
    OrvExtension::GUI::BasePopupGUI::ResetOpeningCount();
    engine::Time::SetTimeScale(1);
    DataFixture::TearDown();
  }

  static OrvExtension::GUI::GUIController* Gui() { return OrvExtension::GUI::GUIController::Ins(); }

  template <class T>
  T* Open() {
    T* screen = Gui()->Open<T>();
    EXPECT_NE(screen, nullptr) << "no template for the screen";
    eng->RunFrames(1);
    return screen;
  }
  // The cached screen of that name, or null when it was never created.
  template <class T>
  T* Cached(const std::string& name) const {
    for (const auto& [cached, gui] : Gui()->InstantiatedGUIs())
      if (cached == name) return dynamic_cast<T*>(gui.get());
    return nullptr;
  }
  static bool IsOpen(const OrvExtension::GUI::BaseGUI* screen) {
    return screen && screen->gameObject()->activeSelf();
  }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const engine::GameObject* g) { return g && g->activeSelf(); }

  // Lines at warning level or above, for failure messages.
  std::string Problems() const {
    std::string out;
    for (const auto& line : capture->Lines())
      if (line.level >= engine::LogLevel::Warning) out += line.text + "\n";
    return out;
  }

  std::unique_ptr<engine::LogCapture> capture;
  fake_services::All services;
  std::unique_ptr<engine::Engine> eng;
  DataManagerB* data = nullptr;
  GameplayManagerB* gameplay = nullptr;
};

}  // namespace game::screens_test
