// CameraBrain: sits on the real camera's object and shows the live virtual camera. Each
// frame, after LateUpdate (targets have moved in Update and LateUpdate), it picks the
// enabled VirtualCamera of highest priority (the most recently enabled on ties), blends
// from the previous one over the default blend when that changes, and writes the result to
// its own Transform and to the Camera on its object (when the render layer is linked).
//
// Depends on: engine/core. The brain adds its CameraSystem to the engine on Awake.
#pragma once

#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class VirtualCamera;
class CameraBrain;

class CameraBrain : public Component {
 public:
  ENGINE_COMPONENT(CameraBrain)
  ~CameraBrain() override;
  void Reflect(FieldVisitor& v) override;

  // The blend used on every switch between virtual cameras.
  const BlendDefinition& defaultBlend() const { return blend; }
  void SetDefaultBlend(const BlendDefinition& value) { blend = value; }
  float defaultBlendTime() const { return blend.time; }
  void SetDefaultBlendTime(float seconds) { blend.time = seconds < 0.0f ? 0.0f : seconds; }

  // Off: game time (blends and damping freeze at time scale 0). On: unscaled time.
  bool ignoreTimeScale() const { return unscaled; }
  void SetIgnoreTimeScale(bool value) { unscaled = value; }

  // The camera being shown (blended into), or null when no virtual camera is enabled.
  VirtualCamera* activeVirtualCamera() const { return live.get(); }
  bool IsBlending() const { return blending; }
  // Seconds into the running blend and its length (0 when none runs).
  float blendElapsed() const { return blending ? elapsed : 0.0f; }
  float blendDuration() const { return blending ? duration : 0.0f; }
  // The pose written last; valid once some virtual camera has been shown.
  const CameraState& outputState() const { return output; }
  bool HasOutput() const { return outputValid; }

  // One step of the brain; the CameraSystem calls it after LateUpdate with the frame's
  // delta time (scaled or not, as ignoreTimeScale says).
  void ManualUpdate(float deltaTime);

  // Writes a lens into whatever draws for this brain. The render layer installs one that
  // fills the Camera on the brain's object; without it only the Transform is written.
  using LensWriter = void (*)(CameraBrain& brain, const LensSettings& lens);
  static void SetLensWriter(LensWriter writer);

  static const std::vector<CameraBrain*>& ActiveBrains();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  VirtualCamera* PickBest() const;
  void Write(const CameraState& state);

  BlendDefinition blend;
  bool unscaled = false;

  Ref<VirtualCamera> live;
  Ref<VirtualCamera> from;  // the outgoing camera while it stays enabled; else fromState is frozen
  CameraState fromState;
  bool blending = false;
  float elapsed = 0.0f;
  float duration = 0.0f;
  CameraState output;
  bool outputValid = false;
};

// Runs every enabled brain after LateUpdate; added once per engine by the first brain.
class CameraSystem final : public EngineSystem {
 public:
  void AfterLateUpdate() override;
};

}  // namespace engine
