/*
 * Runs the app start as a chain of callbacks. OnEnable opens the loading screen, its close leads
 * to OnLoadingClosed, and that reaches CompleteLoad either directly or through the close of the
 * name screen. Play time is held from the first step to the last. The flags started and IsLoaded
 * keep the two ends of the chain from running twice.
 */
#include "game/appstart/AppManagerB.h"

#include <string>

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "api/ads/AdsService.h"
#include "engine/input/Input.h"
#include "game/appstart/LoadingGUI.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/CurrencyGUIB.h"
#include "game/screens/PlayGUIB.h"
#include "game/services/GameScreens.h"
#include "game/world/WorldManager.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/gui/GUIController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AppManagerB)

using OrvExtension::GUI::BaseGUI;
using OrvExtension::GUI::GUIController;

bool IsFirstWorldReady() { return WorldManager::Ins() && WorldManager::Ins()->IsInitilized(); }

void AppManagerB::OnEnable() {
  // Enabling the object again must not open a second loading screen, nor hold the play time anew
  // after CompleteLoad has released it.
  if (started) return;
  started = true;
  if (GameplayManagerB* gameplay = GameplayManagerB::Ins()) gameplay->HoldPlayTime(true);
  if (!WorldManager::Ins())
    engine::Log::Error("AppManagerB: no WorldManager in the scene, so loading never ends; add one to the managers");
  GUIController* screens = GUIController::Ins();
  API::LoadingGUI* loading = screens ? screens->Open<API::LoadingGUI>() : nullptr;
  if (!loading) {
    engine::Log::Error("AppManagerB: no loading screen (template GUI/LoadingGUI); starting without it");
    StartCoroutine(IEStartWithoutLoadingScreen());
    return;
  }
  loading->SetWait(IsFirstWorldReady);
  // The screen can outlive this object, so the callback keeps a Ref and checks it before calling
  // back.
  engine::Ref<AppManagerB> self = this;
  loading->OnClose([self] {
    if (self.alive()) self->OnLoadingClosed();
  });
}

engine::Routine AppManagerB::IEStartWithoutLoadingScreen() {
  co_await engine::WaitUntil(IsFirstWorldReady);
  // LoadingGUI shows the banner itself just before it closes; on this path nothing else would.
  OrvExtension::Service<API::Ads::IAds>().ShowBanner();
  OnLoadingClosed();
}

void AppManagerB::Update() {
  // Not while the name screen is up: a second open would throw away what was typed.
  if (engine::Input::GetKeyDown(engine::KeyCode::N) && !NameScreenOpen()) OpenNameScreen();
}

bool AppManagerB::NameScreenOpen() {
  GUIController* screens = GUIController::Ins();
  if (!screens) return false;
  // Being listed is not enough: the instance must be alive and active in the hierarchy to count as
  // open.
  for (const auto& [name, gui] : screens->InstantiatedGUIs())
    if (name == "NameGUI" && gui.alive()) return gui->gameObject()->activeInHierarchy();
  return false;
}

void AppManagerB::OnLoadingClosed() {
  // The loaded world's own track when its theme has one (already started by the theme, so
  // it plays on), else the app's.
  std::shared_ptr<engine::AudioClip> music = bgSound;
  if (WorldManager* worlds = WorldManager::Ins())
    if (const auto& world = worlds->currentWorld(); world && world->Theme && world->Theme->Music)
      music = world->Theme->Music;
  if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) {
    if (music) audio->ChangeBGMusic(music, false);
  } else if (music) {
    engine::Log::Warning("AppManagerB: no AudioManager in the scene, so the background music stays off");
  }
  if (!DataManagerB::UserName().empty()) {
    CompleteLoad();
    return;
  }
  BaseGUI* nameScreen = OpenNameScreen();
  // With no screen there is no close callback to wait for, so the load is completed at once.
  if (!nameScreen) {
    CompleteLoad();
    return;
  }
  engine::Ref<AppManagerB> self = this;
  nameScreen->OnClose([self] {
    if (self.alive()) self->CompleteLoad();
  });
}

BaseGUI* AppManagerB::OpenNameScreen() {
  return OrvExtension::Service<IGameScreens>().OpenNameScreen();
}

void AppManagerB::CompleteLoad() {
  // The name screen's callback and any outside caller can both arrive here; only the first call
  // has an effect.
  if (IsLoaded) return;
  IsLoaded = true;
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  if (gameplay) gameplay->HoldPlayTime(false);
  Biker* rider = gameplay ? gameplay->Player() : nullptr;
  // A missing player is logged but does not stop the start: the play screen and the coin bar still
  // open.
  if (rider) {
    rider->SetIsActivated(true);
  } else {
    engine::Log::Error("AppManagerB: the gameplay manager has no player to switch on; set GameplayManagerB.player");
  }
  if (GUIController* screens = GUIController::Ins()) {
    screens->Open<PlayGUIB>();
    screens->Open<CurrencyGUIB>();
  }
}

void AppManagerB::OnRate(int star) {
  engine::Log::Info(engine::Str("Rate: ", star));
  API::LogEvent::FirebaseLogger::LogEvent("rate_app", API::LogEvent::Parameter("star", std::to_string(star)));
}

}  // namespace game
