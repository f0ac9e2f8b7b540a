/*
 * Reacts to a rider's landing through OnPlayerLanded, with a separate IsSkipPlayerLanded answer
 * for the ground check. The killing grounds act on the rider, while the others act on scene
 * objects and keep their own state. Chain platforms hand an armed flag from one to the next, and
 * glass runs from landing through a fade to Break until a revive restores it. Effects and sounds
 * go through the two shared helpers, which accept empty assets.
 */
#include "game/level/GroundObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/level/RenderUltilities.h"
#include "game/rider/Biker.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/audio/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DeadGroundB)
ENGINE_REGISTER_COMPONENT(TrapGround)
ENGINE_REGISTER_COMPONENT(DisapearGround)
ENGINE_REGISTER_COMPONENT(DisableObjectGround)
ENGINE_REGISTER_COMPONENT(GlassB)

void SpawnLevelEffect(const std::shared_ptr<engine::Prefab>& effect, const engine::Vector3& position) {
  if (!effect) return;
  OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(effect, position);
}

void PlayLevelSound(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) audio->PlaySFX(clip);
}

// --- DeadGroundB / TrapGround -----------------------------------------------------------

void DeadGroundB::OnPlayerLanded(Biker* player) {
  if (player) player->Die(false);
}

// False only for an invincible rider; a null rider counts as not invincible and gives true.
bool DeadGroundB::IsSkipPlayerLanded(Biker* player) { return !(player && player->IsInvincible()); }

void TrapGround::OnPlayerLanded(Biker* player) {
  if (!player) return;
  engine::Log::Info("Player landed");
  player->Die(true);
}

bool TrapGround::IsSkipPlayerLanded(Biker* player) { return !(player && player->IsInvincible()); }

// --- DisapearGround ---------------------------------------------------------------------

void DisapearGround::OnPlayerLanded(Biker*) {
  SpawnLevelEffect(disapearEffect, transform()->position());
  gameObject()->SetActive(false);
}

// --- DisableObjectGround ----------------------------------------------------------------

void DisableObjectGround::OnEnable() {
  // Runs once, so switching the platform off and on later keeps the armed state the chain has
  // reached.
  if (firstEnableDone) return;
  firstEnableDone = true;
  Active(defaultActive);
}

void DisableObjectGround::Active(bool active) {
  // A request to arm is refused without both a live target and a live next platform, and the
  // effect follows the result, not the request.
  isActivated = active && target.alive() && nextGround.alive();
  if (engine::GameObject* fx = effect.get()) fx->SetActive(isActivated);
}

void DisableObjectGround::OnPlayerLanded(Biker*) {
  if (!isActivated) return;
  if (engine::GameObject* t = target.get()) t->SetActive(false);
  // This platform's effect goes off and its flag is cleared before the next is armed. If both
  // share one effect object, it therefore ends switched on for the next platform.
  if (engine::GameObject* fx = effect.get()) fx->SetActive(false);
  isActivated = false;
  if (DisableObjectGround* next = nextGround.get()) next->Active(true);
}

// --- GlassB -----------------------------------------------------------------------------

void GlassB::OnEnable() {
  // ResetRender reactivates the object after a break, which can bring control back here. The guard
  // keeps that from resetting again and adding a second revive handler.
  if (firstEnableDone) return;
  firstEnableDone = true;
  if (!_renderer) _renderer.Reset(GetComponent<engine::MeshRenderer>());
  ResetRender();
  Biker::OnRevive.Add(this, [this] { OnPlayerRevive(); });
}

void GlassB::ResetRender() {
  // A revive in the middle of a fade must not let the old fade break the restored glass.
  fadeTween.Kill();
  isBroken = false;
  // Break left the object inactive, so it has to be switched on again before the glass can be
  // landed on.
  gameObject()->SetActive(true);
  RenderUltilities::SetAlpha(_renderer.get(), 1.0f);
}

void GlassB::OnPlayerLanded(Biker*) {
  if (!isBroken) Fade();
}

void GlassB::Fade() {
  // Set when the fade starts, not when it ends, so further landings during the fade do not start
  // it over.
  isBroken = true;
  engine::MeshRenderer* r = _renderer.get();
  if (!r || !r->material()) {
    engine::Log::Warning(engine::Str("GlassB '", gameObject()->name(),
                                     "': no renderer to fade; set _renderer. Breaking at once"));
    Break();
    return;
  }
  std::shared_ptr<engine::Material> mat = r->material();
  // The tween holds the material weakly: it does not keep it alive, and if the material goes away
  // the getter reads 0 and the setter does nothing.
  std::weak_ptr<engine::Material> weak = mat;
  // Runs from the material's present alpha down to 0, so from 1 with the default 0.3 seconds it is
  // half gone after 0.15.
  fadeTween = engine::Tween::To([weak] {
                                  auto m = weak.lock();
                                  return m ? m->color().a : 0.0f;
                                },
                                [weak](float a) {
                                  if (auto m = weak.lock()) RenderUltilities::SetAlpha(m.get(), a);
                                },
                                0.0f, timeFade)
                  .SetEase(engine::Ease::Linear)
                  .SetTarget(gameObject())
                  .OnComplete([this] { Break(); });
}

// Leaves isBroken alone, since Fade has already set it on both ways here. The sound and the effect
// are started through the helpers, not by this object, which is already inactive.
void GlassB::Break() {
  gameObject()->SetActive(false);
  PlayLevelSound(breakSound);
  SpawnLevelEffect(brokenGlass, transform()->position());
}

}  // namespace game
