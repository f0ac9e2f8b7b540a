#include "game/world/StageGate.h"

#include "engine/core/Log.h"
#include "game/world/WorldManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(StageGate)
ENGINE_REGISTER_COMPONENT(RestartTrigger)

void StageGate::SetOpen(bool isOpen) {
  if (engine::Collider* collider = mainCollider.get()) collider->SetEnabled(isOpen);
  if (engine::GameObject* barrier = lockObject.get()) barrier->SetActive(!isOpen);
}

void StageGate::OnEnable() {
  if (started) return;
  started = true;
  if (!mainCollider.alive())
    engine::Log::Error(engine::Str("StageGate on '", gameObject()->name(),
                                   "' has no collider; the rider cannot ride through it. Add a trigger BoxCollider"));
  SetOpen(NextWorld != nullptr);
  if (engine::TextMesh* text = nameText.get()) text->SetText(NextWorld ? NextWorld->Name : kComingSoon);
}

void StageGate::OnPlayerEnter(Biker*) {
  if (!NextWorld) return;  // a closed gate has no live trigger; a stray contact changes nothing
  WorldManager* world = WorldManager::Ins();
  if (!world) {
    engine::Log::Error(engine::Str("StageGate: no WorldManager in the scene, so '", NextWorld->Name,
                                   "' cannot load; the first scene must hold one"));
    return;
  }
  // The rider can touch the gate again while it is being taken away; one load is enough.
  if (world->IsLoading()) return;
  world->Load(NextWorld, true, [] {
    if (WorldManager* manager = WorldManager::Ins()) manager->GoFirstStage();
  });
}

void RestartTrigger::OnPlayerEnter(Biker*) { OnReachRestart.Invoke(); }

}  // namespace game
