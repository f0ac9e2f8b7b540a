// Parkour areas: the course of a world cut into one area per stage for the bots. An area
// lists its course points in running order (the first is where a bot enters and respawns),
// the places where a bot may kill itself, and the navigation pieces of its stretch, which are
// on only while at least one bot holds the area. ParkourAreaManager lists a world's areas in
// course order and maps global stage indices to them.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavComponents.h"
#include "orvextension/Singleton.h"

namespace game {

enum class SuicideType { Fall = 0, Crash = 1 };

class BotSuicidePoint : public engine::Component {
 public:
  ENGINE_COMPONENT(BotSuicidePoint)
  void Reflect(engine::FieldVisitor& v) override {
    v("SuicideType", Type);
    v("CrashDistance", CrashDistance);
  }
  SuicideType Type = SuicideType::Fall;
  // For a crash: how far the bot keeps driving before it dies.
  float CrashDistance = 1;
};

class ParkourArea : public engine::Component {
 public:
  ENGINE_COMPONENT(ParkourArea)
  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;

  std::vector<engine::Ref<engine::Transform>> Points;
  std::vector<engine::Ref<BotSuicidePoint>> SuicidePoints;
  std::vector<engine::Ref<engine::NavMeshLink>> links;
  std::vector<engine::Ref<engine::NavMeshObstacle>> obstacles;
  std::vector<engine::Ref<engine::NavMeshSurface>> surfaces;
  float minFrontDistance = 6;

  int Index() const { return index; }
  void SetIndex(int value) { index = value; }
  int ConnectCount() const { return connectCount; }

  // The first holder switches the pieces on, the last to leave switches them off.
  void Connect();
  void Disconnect();
  // The point lies beyond the plane minFrontDistance ahead of `t`, across its forward.
  bool IsFrontOf(const engine::Vector3& point, const engine::Transform& t) const;
  std::vector<BotSuicidePoint*> GetValidSuicidePoints(const engine::Transform& t) const;
  void EnableNavmesh(bool value);

 private:
  int index = 0;
  int connectCount = 0;
  bool enabledOnce = false;
};

class ParkourAreaManager : public OrvExtension::Singleton<ParkourAreaManager> {
 public:
  ENGINE_COMPONENT(ParkourAreaManager)
  void Reflect(engine::FieldVisitor& v) override {
    v("areas", areas);
    v("startIndex", startIndex);
  }
  void OnEnable() override;

  std::vector<engine::Ref<ParkourArea>> areas;
  // Global stage index of the first area.
  int startIndex = 0;

  int TotalArea() const { return static_cast<int>(areas.size()); }
  int LastAreaIndex() const { return TotalArea() + startIndex - 1; }
  // Stages before the first area answer the first, after the last the last; null only
  // when the manager has no live area.
  ParkourArea* GetArea(int stageIndex) const;
  // Every point of the areas from stage targetIndex up to, not including, stage fromIndex
  // (both clamped to the areas), in course order.
  std::deque<engine::Ref<engine::Transform>> GetArea(int targetIndex, int fromIndex) const;

 private:
  int ClampPosition(int stageIndex) const;
  bool enabledOnce = false;
};

}  // namespace game
