// Authoring aids: components that only lay out points while a level is built (route curves,
// evenly spaced points, spiral stacks). Nothing here runs during play; level tools call the
// layout functions and write the points into the scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

// Settings shared by the point creators.
class BasePointCreator : public engine::Component {
 public:
  ENGINE_COMPONENT(BasePointCreator)
  void Reflect(engine::FieldVisitor& v) override {
    v("pointParents", pointParents);
    v("createPointParent", createPointParent);
    v("pointTag", pointTag);
    v("reversePath", reversePath);
    v("drawGizmos", drawGizmos);
    v("gizmosSize", gizmosSize);
  }
  std::vector<engine::Ref<engine::Transform>> pointParents;
  bool createPointParent = false;
  std::string pointTag;
  bool reversePath = false;
  bool drawGizmos = true;
  float gizmosSize = 0.1f;
};

class PointCreationB : public BasePointCreator {
 public:
  ENGINE_COMPONENT(PointCreationB)
};

// A cubic Bezier curve through four control points, sampled into numOfPoint points.
class BizierRouteB : public engine::Component {
 public:
  ENGINE_COMPONENT(BizierRouteB)
  void Reflect(engine::FieldVisitor& v) override {
    v("controlPoints", controlPoints);
    v("numOfPoint", numOfPoint);
    v("gizmosSize", gizmosSize);
  }
  std::vector<engine::Ref<engine::Transform>> controlPoints;  // four
  int numOfPoint = 5;
  float gizmosSize = 0.1f;

  // t from 0 in steps of 1 / (numOfPoint - 1) while t <= 1; empty without four points.
  static std::vector<engine::Vector3> Sample(const engine::Vector3& p0, const engine::Vector3& p1,
                                             const engine::Vector3& p2, const engine::Vector3& p3, int numOfPoint);
  std::vector<engine::Vector3> Points() const;
};

class BizierPointCreator : public BasePointCreator {
 public:
  ENGINE_COMPONENT(BizierPointCreator)
  void Reflect(engine::FieldVisitor& v) override {
    BasePointCreator::Reflect(v);
    v("controlPoints", controlPoints);
    v("numOfPoint", numOfPoint);
  }
  std::vector<engine::Ref<engine::Transform>> controlPoints;
  int numOfPoint = 5;
  std::vector<engine::Vector3> Points() const;
};

// Resamples the polyline through its points into evenly spaced points.
class SimplePointCreator : public BasePointCreator {
 public:
  ENGINE_COMPONENT(SimplePointCreator)
  void Reflect(engine::FieldVisitor& v) override {
    BasePointCreator::Reflect(v);
    v("points", points);
    v("numPoint", numPoint);
  }
  std::vector<engine::Ref<engine::Transform>> points;
  int numPoint = 5;

  // Spacing = total length / (max(numPoint, points) - 1), from the first point along the line.
  static std::vector<engine::Vector3> Resample(const std::vector<engine::Vector3>& line, int numPoint);
  std::vector<engine::Vector3> Points() const;
};

// Child i at local height stepHeight * i and local yaw stepAngle * i.
class SpiralSortB : public engine::Component {
 public:
  ENGINE_COMPONENT(SpiralSortB)
  void Reflect(engine::FieldVisitor& v) override {
    v("stepHeight", stepHeight);
    v("stepAngle", stepAngle);
  }
  float stepHeight = 0.5f;
  float stepAngle = 15.0f;
  void Sort();
};

}  // namespace game
