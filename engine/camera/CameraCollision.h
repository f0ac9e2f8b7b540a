// CameraCollision: an extension of the VirtualCamera on the same object. It sweeps a sphere
// of the camera's radius from the tracked point to where the body put the camera, and
// pulls the camera in front of the first obstacle (a solid collider, or a trigger on one of
// the trigger layers that the camera would sit inside); when the way clears it eases back out.
// Disabling the component (SetEnabled) turns avoidance off; the camera then sits where the
// body puts it.
//
// The sweep goes through a cast function: the physics layer installs one when it is linked
// (CameraPhysics.cpp); without it nothing is ever hit. Tests may install their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace engine {

struct CameraCastQuery {
  Vector3 origin;
  Vector3 direction;  // unit
  float maxDistance = 0.0f;
  float radius = 0.0f;
  int layerMask = ~0;
  std::string_view ignoreTag;  // colliders on objects with this tag are passed through
  int triggerMask = 0;         // triggers on these layers block too (others never do)
};

// Answers whether the sphere hits something within maxDistance, and how far its centre
// travelled before touching it.
using CameraCastFunction = std::function<bool(const CameraCastQuery& query, float& hitDistance)>;

class CameraCollision : public Component {
 public:
  ENGINE_COMPONENT(CameraCollision)
  void Reflect(FieldVisitor& v) override;

  // Layers that block the camera (bits); by default every layer but "Ignore Raycast".
  int collideAgainst() const { return layerMask; }
  void SetCollideAgainst(int mask) { layerMask = mask; }
  // Layers whose trigger volumes keep the camera out of them (bits; none by default):
  // volumes drawn as models the camera must not enter, such as pickups. Only a volume the
  // camera would sit inside blocks; one the view merely looks across does not.
  int collideAgainstTriggers() const { return triggerMask; }
  void SetCollideAgainstTriggers(int mask) { triggerMask = mask; }
  const std::string& ignoreTag() const { return tagToIgnore; }
  void SetIgnoreTag(std::string tag) { tagToIgnore = std::move(tag); }
  float cameraRadius() const { return radius; }
  void SetCameraRadius(float metres) { radius = metres < 0.0f ? 0.0f : metres; }
  // Closest the camera comes to the tracked point when pulled in.
  float minimumDistance() const { return minDistance; }
  void SetMinimumDistance(float metres) { minDistance = metres < 0.0f ? 0.0f : metres; }
  // Seconds to close 99 % of the gap moving in towards an obstacle (0: at once, no clipping)
  // and moving back out once it is gone.
  float dampingIntoCollision() const { return dampInto; }
  void SetDampingIntoCollision(float seconds) { dampInto = seconds; }
  float dampingFromCollision() const { return dampFrom; }
  void SetDampingFromCollision(float seconds) { dampFrom = seconds; }

  // How far the camera is pulled in from where the body wants it (0 when clear).
  float pullIn() const { return currentPull; }
  bool IsObstructed() const { return obstructed; }

  // The camera position after avoidance, for a camera the body put at `desired` with the
  // ray starting at `origin`. A negative deltaTime snaps (no damping).
  Vector3 Resolve(const Vector3& origin, const Vector3& desired, float deltaTime);
  // Forgets the current pull-in (the next Resolve starts from the body's position).
  void ResetDamping() { currentPull = 0.0f; }

  static void SetCastFunction(CameraCastFunction fn);
  static const CameraCastFunction& castFunction();

  void OnDisable() override { ResetDamping(); }

 private:
  int layerMask = ~(1 << 2);
  int triggerMask = 0;
  std::string tagToIgnore = "Player";
  float radius = 0.2f;
  float minDistance = 0.1f;
  float dampInto = 0.0f;
  float dampFrom = 0.5f;

  float currentPull = 0.0f;
  bool obstructed = false;
};

}  // namespace engine
