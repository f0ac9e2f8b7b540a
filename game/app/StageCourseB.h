// StageCourseB: the line a stage is meant to be ridden along, written by the level tool
// (tools/levels) beside each stage's checkpoint. The autopilot follows it; the game itself
// never reads it. Points are world positions in order from the stage's start point to its
// checkpoint.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

struct CoursePointB {
  engine::Vector3 position;
  bool jump = false;   // press jump when this point is reached
  float wait = 0;      // seconds to stand still here first (a ship or platform comes by)
  float speed = 1;     // stick push towards this point, 0..1
  // Once here, stand (wherever the rider is carried meanwhile) until `holdFor` comes within
  // `holdRadius` of `holdAt`, horizontally: a platform arriving at the edge, a ship at its quay.
  engine::Ref<engine::Transform> holdFor{};
  engine::Vector3 holdAt{};
  float holdRadius = 0.2f;
  void Reflect(engine::FieldVisitor& v) {
    v("position", position);
    v("jump", jump);
    v("wait", wait);
    v("speed", speed);
    v("holdFor", holdFor);
    v("holdAt", holdAt);
    v("holdRadius", holdRadius);
  }
};

class StageCourseB : public engine::Component {
 public:
  ENGINE_COMPONENT(StageCourseB)
  void Reflect(engine::FieldVisitor& v) override {
    v("StageID", StageID);
    v("points", points);
    v("next", next);
  }

  std::string StageID;
  std::vector<CoursePointB> points;
  engine::Ref<StageCourseB> next;  // the following stage's course in the same scene, if any

  // The course of `stageID` among the loaded objects, or null.
  static StageCourseB* Find(const std::string& stageID);
  // The course whose line passes closest to `position` (horizontally), or null when none
  // is loaded; `index` gets the first point still ahead on it.
  static StageCourseB* Nearest(const engine::Vector3& position, size_t* index = nullptr);
  // Horizontal distance from `position` to the course line, and the index of the point
  // that ends the closest segment.
  float DistanceTo(const engine::Vector3& position, size_t* index = nullptr) const;
};

}  // namespace game
