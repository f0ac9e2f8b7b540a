// The game's first scene in a test engine, with the systems and hooks a run of the app
// sets up (sound kept silent by the null backend), and a way into the race: the autopilot
// takes the player through loading and into play.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/connectivity/NoInternetGUI.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenSystem.h"
#include "game/app/Autopilot.h"
#include "game/app/ServiceWiring.h"
#include "game/data/StoredSettingKeysB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/world/WorldManager.h"
#include "orvextension/GameExtensions.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/gui/ButtonScale.h"
#include "orvextension/gui/GUIController.h"

namespace game::test {

// With `windowed` the engine runs as a windowed run does (the caller adds the renderer);
// frames advance by a fixed 1/60 s either way. With `soundDevice` sound goes to OpenAL's
// device (as configured), else the null backend keeps its state silently. Stored settings
// must be set up already.
inline std::unique_ptr<engine::Engine> MakeFirstSceneEngine(bool windowed, bool soundDevice = false) {
  engine::EngineConfig config;
  config.headless = !windowed;
  auto eng = std::make_unique<engine::Engine>(config);
  eng->AddSystem(std::make_unique<engine::InputSystem>(), -100);
  eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::PhysicsSystem::kDefaultOrder);
  engine::TweenSystem::Install(*eng);
  OrvExtension::GameExtensions::Install(*eng);
  WireServices();
  OrvExtension::GUI::ButtonScale::SetClickSoundPlayer([] {
    if (auto* audio = OrvExtension::Audio::AudioManager::instance()) audio->PlayButtonClickSFX();
  });
  engine::NavMeshSource::SetMeshLookup([](engine::GameObject* go) -> std::shared_ptr<const engine::Mesh> {
    auto* filter = go->GetComponent<engine::MeshFilter>();
    return filter ? std::shared_ptr<const engine::Mesh>(filter->sharedMesh()) : nullptr;
  });
  eng->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioSystemConfig{!soundDevice}), 1000);
  return eng;
}

// The screen of that class name when it is open, else null.
inline OrvExtension::GUI::BaseGUI* OpenScreen(const std::string& name) {
  for (const auto& [cached, gui] : OrvExtension::GUI::GUIController::Ins()->InstantiatedGUIs())
    if (cached == name && gui && gui->gameObject()->activeInHierarchy()) return gui.get();
  return nullptr;
}

// Loads the first scene with a stored name (no name screen) and the connectivity check off,
// installs the autopilot and runs until the rider rides its first stage with the play
// screen up and no ad over it. False when that takes more than `maxFrames`.
inline bool PlayIntoTheRace(engine::Engine& eng, int maxFrames = 60 * 60) {
  engine::PlayerPrefs::SetString(StoredSettingKeysB::USER_NAME, "TestRider");
  if (!engine::SceneManager::LoadScene("Main")) return false;
  Autopilot::Install();
  for (auto* check : engine::GameObject::FindObjectsOfType<API::Connectivity::NoInternetGUI>(true))
    check->SetEnabled(false);
  auto playing = [] {
    auto* world = WorldManager::Ins();
    auto* gameplay = GameplayManagerB::Ins();
    Biker* rider = gameplay ? gameplay->player.get() : nullptr;
    return world && world->IsInitilized() && rider && rider->IsActivated && rider->IsAlive && OpenScreen("PlayGUIB") &&
           !engine::LocalAdNetwork::Ensure()->Showing();
  };
  for (int i = 0; i < maxFrames; ++i) {
    eng.Frame();
    if (playing()) return true;
  }
  return false;
}

}  // namespace game::test
