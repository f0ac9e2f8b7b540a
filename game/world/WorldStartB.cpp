/*
 * Start checks that a world manager exists and leaves the rest to a coroutine, which sleeps until
 * that manager reports ready. It then switches the rider on, opens the play screen if asked and
 * sets started last.
 */
#include "game/world/WorldStartB.h"

#include "engine/core/Log.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/PlayGUIB.h"
#include "game/world/WorldManager.h"
#include "orvextension/gui/GUIController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WorldStartB)

void WorldStartB::Start() {
  if (!WorldManager::Ins()) {
    engine::Log::Error("WorldStartB: no WorldManager in the scene, so play never starts; add one to the managers");
    return;
  }
  StartCoroutine(IEWaitWorld());
}

engine::Routine WorldStartB::IEWaitWorld() {
  // The manager is looked up afresh at each poll, so a null one counts as not ready and the wait
  // goes on.
  auto ready = [] { return WorldManager::Ins() && WorldManager::Ins()->IsInitilized(); };
  co_await engine::WaitUntil(ready);
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  Biker* rider = gameplay ? gameplay->Player() : nullptr;
  if (!rider) {
    engine::Log::Error("WorldStartB: the gameplay manager has no player to activate; set GameplayManagerB.player");
    co_return;
  }
  rider->IsActivated = true;
  if (openPlayScreen) OrvExtension::GUI::GUIController::Ins()->Open<PlayGUIB>();
  started = true;
}

}  // namespace game
