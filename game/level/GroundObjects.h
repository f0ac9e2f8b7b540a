// Ground objects: stage pieces found by the rider's own ground check (IGroundObject) that
// kill, vanish, switch each other on in a chain, or fade and shatter like glass.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/rider/IGroundObject.h"

namespace game {

// Kills the rider for good, shield or not.
class DeadGroundB : public engine::Component, public IGroundObject {
 public:
  ENGINE_COMPONENT(DeadGroundB)
  void OnPlayerLanded(Biker* player) override;
  bool IsSkipPlayerLanded(Biker* player) override;
};

// Kills a rider who may revive; a shielded rider rides over it as over plain ground.
class TrapGround : public engine::Component, public IGroundObject {
 public:
  ENGINE_COMPONENT(TrapGround)
  void OnPlayerLanded(Biker* player) override;
  bool IsSkipPlayerLanded(Biker* player) override;
};

// Vanishes under the wheels (with a pooled effect) and stays gone until the scene reloads.
class DisapearGround : public engine::Component, public IGroundObject {
 public:
  ENGINE_COMPONENT(DisapearGround)
  void Reflect(engine::FieldVisitor& v) override { v("disapearEffect", disapearEffect); }
  std::shared_ptr<engine::Prefab> disapearEffect;
  void OnPlayerLanded(Biker* player) override;
  bool IsSkipPlayerLanded(Biker*) override { return true; }
};

// One platform of a chain: only the armed one reacts; landing on it switches its target off
// and arms the next. The last of a chain has no next and so can never be armed.
class DisableObjectGround : public engine::Component, public IGroundObject {
 public:
  ENGINE_COMPONENT(DisableObjectGround)
  void Reflect(engine::FieldVisitor& v) override {
    v("target", target);
    v("nextGround", nextGround);
    v("effect", effect);
    v("defaultActive", defaultActive);
  }
  engine::Ref<engine::GameObject> target;
  engine::Ref<DisableObjectGround> nextGround;
  engine::Ref<engine::GameObject> effect;
  bool defaultActive = false;

  bool IsActivated() const { return isActivated; }
  void Active(bool active);

  void OnEnable() override;
  void OnPlayerLanded(Biker* player) override;
  bool IsSkipPlayerLanded(Biker*) override { return false; }

 private:
  bool isActivated = false;
  bool firstEnableDone = false;
};

// Glass: fades out under the rider, then shatters; back in place on every revive.
class GlassB : public engine::Component, public IGroundObject {
 public:
  ENGINE_COMPONENT(GlassB)
  void Reflect(engine::FieldVisitor& v) override {
    v("_renderer", _renderer);
    v("brokenGlass", brokenGlass);
    v("timeFade", timeFade);
    v("breakSound", breakSound);
  }
  engine::Ref<engine::MeshRenderer> _renderer;
  std::shared_ptr<engine::Prefab> brokenGlass;
  float timeFade = 0.3f;
  std::shared_ptr<engine::AudioClip> breakSound;
  bool isBroken = false;

  void Fade();
  void Break();
  void ResetRender();
  void OnPlayerRevive() { ResetRender(); }

  void OnEnable() override;
  void OnPlayerLanded(Biker* player) override;
  bool IsSkipPlayerLanded(Biker*) override { return false; }

 private:
  engine::Tween fadeTween;
  bool firstEnableDone = false;
};

// Spawns a pooled effect template at a point; a missing template spawns nothing.
void SpawnLevelEffect(const std::shared_ptr<engine::Prefab>& effect, const engine::Vector3& position);
// Plays a one-shot through the sound manager when there is one.
void PlayLevelSound(const std::shared_ptr<engine::AudioClip>& clip);

}  // namespace game
