#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CameraBrain)

namespace {

std::vector<CameraBrain*>& BrainList() {
  static std::vector<CameraBrain*> list;
  return list;
}

void RemoveBrain(CameraBrain* brain) {
  auto& list = BrainList();
  list.erase(std::remove(list.begin(), list.end(), brain), list.end());
}

CameraBrain::LensWriter lensWriter = nullptr;

}  // namespace

CameraBrain::~CameraBrain() { RemoveBrain(this); }

void CameraBrain::Reflect(FieldVisitor& v) {
  v("defaultBlend", blend);
  v("ignoreTimeScale", unscaled);
}

void CameraBrain::SetLensWriter(LensWriter writer) { lensWriter = writer; }

const std::vector<CameraBrain*>& CameraBrain::ActiveBrains() { return BrainList(); }

void CameraBrain::Awake() {
  if (Engine* e = Engine::Current(); e != nullptr && e->GetSystem<CameraSystem>() == nullptr)
    e->AddSystem(std::make_unique<CameraSystem>(), SystemOrder::Cameras);
}

void CameraBrain::OnEnable() {
  RemoveBrain(this);
  BrainList().push_back(this);
}

void CameraBrain::OnDisable() { RemoveBrain(this); }

VirtualCamera* CameraBrain::PickBest() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : VirtualCamera::ActiveCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (best == nullptr || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->activationSerial() > best->activationSerial()))
      best = c;
  }
  return best;
}

void CameraBrain::ManualUpdate(float deltaTime) {
  VirtualCamera* best = PickBest();
  VirtualCamera* previous = live.get();
  if (best != previous) {
    if (best != nullptr && outputValid && !blend.IsCut()) {
      // Interrupting a blend starts the next one from what is on screen now; otherwise the
      // outgoing camera keeps moving for as long as it stays enabled.
      if (blending || previous == nullptr) {
        from.Reset();
        fromState = output;
      } else {
        from.Reset(previous);
        fromState = previous->HasState() ? previous->state() : output;
      }
      blending = true;
      elapsed = 0.0f;
      duration = blend.time;
    } else {
      blending = false;
      from.Reset();
    }
    live.Reset(best);
  }

  VirtualCamera* current = live.get();
  if (current == nullptr) {
    blending = false;
    return;  // nothing to show: the real camera stays where it was
  }
  current->UpdateState(deltaTime);
  CameraState result = current->state();

  if (blending) {
    if (VirtualCamera* outgoing = from.get(); outgoing != nullptr && outgoing->isActiveAndEnabled()) {
      outgoing->UpdateState(deltaTime);
      fromState = outgoing->state();
    }
    elapsed += deltaTime;
    // Summed frame times fall a hair short of the blend time; without the slack a blend
    // of whole frames would last one frame too many.
    constexpr float kSlack = 1e-4f;
    if (elapsed + kSlack >= duration) {
      blending = false;
      from.Reset();
    } else {
      result = CameraState::Lerp(fromState, result, blend.Evaluate(elapsed / duration));
    }
  }
  Write(result);
}

void CameraBrain::Write(const CameraState& state) {
  output = state;
  outputValid = true;
  transform()->SetPositionAndRotation(state.position, state.rotation);
  if (lensWriter != nullptr) lensWriter(*this, state.lens);
}

void CameraSystem::AfterLateUpdate() {
  // A copy: a brain's update may enable or disable other brains.
  const std::vector<CameraBrain*> brains = CameraBrain::ActiveBrains();
  for (CameraBrain* brain : brains) {
    if (std::find(CameraBrain::ActiveBrains().begin(), CameraBrain::ActiveBrains().end(), brain) ==
        CameraBrain::ActiveBrains().end())
      continue;
    if (!brain->isActiveAndEnabled()) continue;
    brain->ManualUpdate(brain->ignoreTimeScale() ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
}

}  // namespace engine
