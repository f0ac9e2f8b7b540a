/*
 * Holds the course data the bots run on and turns stage numbers into areas. Bots take and give
 * back areas through Connect and Disconnect, and the count of holders decides whether the area's
 * links, obstacles and surfaces are enabled. The manager converts a global stage index to a list
 * position by one clamped lookup, which both GetArea forms share.
 */
#include "game/bots/ParkourArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

using engine::Vector3;

void ParkourArea::Reflect(engine::FieldVisitor& v) {
  v("Points", Points);
  v("SuicidePoints", SuicidePoints);
  v("links", links);
  v("obstacles", obstacles);
  v("surfaces", surfaces);
  v("minFrontDistance", minFrontDistance);
}

void ParkourArea::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  // Nothing of the stretch is on the mesh until a bot comes.
  if (connectCount == 0) EnableNavmesh(false);
}

void ParkourArea::Connect() {
  // Switched on by the first holder alone. If one bot holds the area as its current one and
  // another as its next, the count is 2 and the pieces stay on until both have left.
  if (connectCount == 0) EnableNavmesh(true);
  ++connectCount;
}

void ParkourArea::Disconnect() {
  if (connectCount <= 0) {
    engine::Log::Warning(engine::Str("[ParkourArea] ", gameObject()->name(),
                                     ": Disconnect without a matching Connect; ignored"));
    return;
  }
  if (--connectCount == 0) EnableNavmesh(false);
}

bool ParkourArea::IsFrontOf(const Vector3& point, const engine::Transform& t) const {
  Vector3 forward = t.forward();
  // Measures from a spot minFrontDistance ahead of `t`. With 6, a point 10 straight ahead leaves
  // +4 and passes, while one 4 ahead leaves -2 and fails.
  Vector3 v = point - (t.position() + forward * minFrontDistance);
  float length = v.magnitude();
  // A point almost on that spot becomes the zero vector, which gives a dot product of 0 and so
  // does not count as in front.
  v = length > 1e-5f ? v / length : Vector3::zero();
  return Vector3::Dot(v, forward) > 0;
}

std::vector<BotSuicidePoint*> ParkourArea::GetValidSuicidePoints(const engine::Transform& t) const {
  std::vector<BotSuicidePoint*> valid;
  for (const auto& ref : SuicidePoints)
    if (BotSuicidePoint* p = ref.get())
      if (IsFrontOf(p->transform()->position(), t)) valid.push_back(p);
  return valid;
}

void ParkourArea::EnableNavmesh(bool value) {
  for (auto& link : links)
    if (link) link->SetEnabled(value);
  for (auto& obstacle : obstacles)
    if (obstacle) obstacle->SetEnabled(value);
  for (auto& surface : surfaces)
    if (surface) surface->SetEnabled(value);
}

void ParkourAreaManager::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  // The index given is the position in the list, without startIndex added.
  for (int i = 0; i < TotalArea(); ++i)
    if (ParkourArea* area = areas[i].get()) area->SetIndex(i);
}

int ParkourAreaManager::ClampPosition(int stageIndex) const {
  // With startIndex 10 and 5 areas, stage 12 gives 2, stage 9 gives 0 and stage 99 gives 4. The
  // inner max keeps the upper bound from dropping below 0 on an empty list, as std::clamp
  // requires.
  return std::clamp(stageIndex - startIndex, 0, std::max(TotalArea() - 1, 0));
}

ParkourArea* ParkourAreaManager::GetArea(int stageIndex) const {
  if (areas.empty()) {
    engine::Log::Error("[ParkourAreaManager] no areas listed; the world scene needs its parkour areas");
    return nullptr;
  }
  return areas[ClampPosition(stageIndex)].get();
}

std::deque<engine::Ref<engine::Transform>> ParkourAreaManager::GetArea(int targetIndex, int fromIndex) const {
  std::deque<engine::Ref<engine::Transform>> points;
  if (areas.empty()) return points;
  // The end is exclusive after clamping too: with those 5 areas a fromIndex of 20 becomes 4, so
  // the last area's points are left out. A target at or past fromIndex gives an empty queue.
  for (int i = ClampPosition(targetIndex); i < ClampPosition(fromIndex); ++i)
    if (ParkourArea* area = areas[i].get())
      for (const auto& p : area->Points)
        if (p) points.push_back(p);
  return points;
}

ENGINE_REGISTER_COMPONENT(BotSuicidePoint)
ENGINE_REGISTER_COMPONENT(ParkourArea)
ENGINE_REGISTER_COMPONENT(ParkourAreaManager)

}  // namespace game
