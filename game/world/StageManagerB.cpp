/*
 * Answers the world flow's questions about a world's checkpoints from the order of `checkPoints`.
 * Awake registers the manager with the WorldManager and OnDestroy withdraws it, so the flow
 * reaches the checkpoints of the scene that registered last. The two stage searches fall back to
 * the first checkpoint, so they return null only when the list is empty or its first reference is.
 */
#include "game/world/StageManagerB.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/world/CheckPointB.h"
#include "game/world/WorldManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(StageB)
ENGINE_REGISTER_COMPONENT(StageManagerB)

void StageB::Reflect(engine::FieldVisitor& v) {
  v("Data", Data);
  v("CheckPoint", CheckPoint);
}

void StageManagerB::Reflect(engine::FieldVisitor& v) {
  v("checkPoints", checkPoints);
  v("stages", stages);
  v("currentProgress", currentProgress);
  v("totalProgress", totalProgress);
}

const StageData* StageManagerB::StageOf(const CheckPointB* checkPoint) {
  return checkPoint ? checkPoint->StageData.get() : nullptr;
}

engine::Transform* StageManagerB::StartPointOf(const CheckPointB* checkPoint) {
  return checkPoint ? checkPoint->StartPoint.get() : nullptr;
}

float StageManagerB::GroundLevel() const {
  bool found = false;
  float lowest = 0;
  for (const auto& checkPoint : checkPoints)
    if (engine::Transform* start = StartPointOf(checkPoint.get())) {
      const float y = start->position().y;
      // The first start point replaces the initial 0 outright; otherwise a course wholly above 0
      // would report 0. Heights of 12, 9 and 15 give 9.
      lowest = found ? std::min(lowest, y) : y;
      found = true;
    }
  return lowest;
}

CheckPointB* StageManagerB::firstStage() const { return checkPoints.empty() ? nullptr : checkPoints.front().get(); }

CheckPointB* StageManagerB::lastStage() const { return checkPoints.empty() ? nullptr : checkPoints.back().get(); }

const StageData* StageManagerB::firstStageData() const { return StageOf(firstStage()); }

CheckPointB* StageManagerB::GetStage(std::string_view landID) const {
  for (const auto& checkPoint : checkPoints) {
    const StageData* data = StageOf(checkPoint.get());
    if (data && data->ID == landID) return checkPoint.get();
  }
  return firstStage();
}

CheckPointB* StageManagerB::GetLastUnlockedStage() const {
  for (auto it = checkPoints.rbegin(); it != checkPoints.rend(); ++it) {
    const StageData* data = StageOf(it->get());
    // Locked stages in between do not stop the search: with the first and third of four unlocked,
    // it returns the third.
    if (data && data->IsUnlocked()) return it->get();
  }
  return firstStage();
}

engine::Transform* StageManagerB::GetLastCheckPoint() const {
  CheckPointB* checkPoint = GetLastUnlockedStage();
  // This is the checkpoint's own transform, not its StartPoint.
  return checkPoint ? checkPoint->transform() : nullptr;
}

void StageManagerB::Awake() {
  if (checkPoints.empty())
    engine::Log::Error(engine::Str("StageManagerB on '", gameObject()->name(),
                                   "' lists no checkpoints; the rider cannot be placed in this world. "
                                   "Add one checkpoint per stage to `checkPoints`"));
  if (WorldManager* world = WorldManager::Ins()) world->SetStageManager(this);
  else engine::Log::Warning("StageManagerB: no WorldManager to register with; the world scene stands alone");
}

void StageManagerB::OnDestroy() {
  // Withdraws only itself: another world's manager may have registered by now, and clearing that
  // one would leave the flow without checkpoints.
  if (WorldManager* world = WorldManager::Ins(); world && world->StageManager() == this) world->SetStageManager(nullptr);
}

}  // namespace game
