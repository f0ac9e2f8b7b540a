// Movers: platforms that travel a polyline for ever, transporters the rider boards (the
// ship sails once along its route and waits at the end), and the trigger that sends a
// transporter back to its start. Motion runs on tweens in game time.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace game {

class MoveObjectB : public engine::Component {
 public:
  ENGINE_COMPONENT(MoveObjectB)
  void Reflect(engine::FieldVisitor& v) override {
    v("timeMove", timeMove);
    v("lookAtTarget", lookAtTarget);
    v("rotationSpeed", rotationSpeed);
    v("closedPath", closedPath);
    v("reversePath", reversePath);
    v("loopType", loopType);
    v("ease", ease);
    v("points", points);
    v("pointParent", pointParent);
    v("useDebug", useDebug);
  }
  float timeMove = 1.0f;
  bool lookAtTarget = false;
  float rotationSpeed = 5.0f;
  bool closedPath = false;
  bool reversePath = false;
  engine::LoopType loopType = engine::LoopType::Yoyo;
  engine::Ease ease = engine::Ease::Linear;
  std::vector<engine::Ref<engine::Transform>> points;
  engine::Ref<engine::Transform> pointParent;  // authoring only
  bool useDebug = false;
  engine::Quaternion targetQ = engine::Quaternion::identity();
  bool tempDir = false;

  void Move();
  void OnWaypoint(int index);
  const std::vector<engine::Vector3>& Path() const { return path; }

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override { moveTween.Kill(); }

 private:
  std::vector<engine::Vector3> path;
  engine::Tween moveTween;
  bool firstEnableDone = false;
};

// Something the rider boards: it sets off when he enters its trigger.
class TransporterB : public engine::Component {
 public:
  ENGINE_COMPONENT(TransporterB)
  void Reflect(engine::FieldVisitor& v) override {
    v("guide", guide);
  }
  engine::Ref<engine::GameObject> guide;  // hint shown while waiting for the rider
  bool isMoved = false;

  virtual void ResetPosition();
  virtual void Go();
  virtual void Back();

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool firstEnableDone = false;
};

class ShipB : public TransporterB {
 public:
  ENGINE_COMPONENT(ShipB)
  void Reflect(engine::FieldVisitor& v) override {
    TransporterB::Reflect(v);
    v("speed", speed);
    v("rotationSpeed", rotationSpeed);
    v("movePointParent", movePointParent);
    v("movePoints", movePoints);
  }
  float speed = 5.0f;
  float rotationSpeed = 3.0f;
  engine::Ref<engine::Transform> movePointParent;  // authoring only
  std::vector<engine::Ref<engine::Transform>> movePoints;
  engine::Tween moveTween;
  engine::Quaternion targetQ = engine::Quaternion::identity();
  engine::Ref<engine::Collider> _collider;

  void ResetPosition() override;
  void Go() override;
  void Move(const std::vector<engine::Vector3>& path);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

// Sends its transporter back to the start when the rider rides into it.
class TransportReseterB : public engine::Component {
 public:
  ENGINE_COMPONENT(TransportReseterB)
  void Reflect(engine::FieldVisitor& v) override { v("transporter", transporter); }
  engine::Ref<TransporterB> transporter;
  void OnTriggerEnter(engine::Collider* other) override;
};

// The facing about the vertical axis only from `from` towards `to`; identity when they
// are level-equal.
engine::Quaternion YawTowards(const engine::Vector3& from, const engine::Vector3& to);

}  // namespace game
