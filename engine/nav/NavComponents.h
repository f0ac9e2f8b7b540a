// The navigation pieces of a scene: surfaces (what gets baked, with the agent's size),
// sources (geometry that is walkable or blocks walking), links (off-mesh connections) and
// obstacles (boxes carved out of the mesh).
//
// Switching pieces on and off (component enabled, object active):
//   - a surface that is off keeps its polygons in the mesh but flags them unusable, so
//     paths and agents avoid them at once and no bake happens;
//   - a link that is off flags its connection unusable the same way;
//   - obstacles change the geometry: switching or moving one re-bakes (each state is
//     cached, so switching back and forth bakes each state once).
// Sources are geometry: changing one needs NavMeshSurface::BuildNavMesh().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh;

enum class NavCollectObjects { All = 0, Children = 1 };
enum class NavSourceArea { Walkable = 0, NotWalkable = 1 };

// Bakes the geometry of the NavMeshSource components in its scene (All) or below its object
// (Children). All surfaces of the loaded scenes are baked together into one mesh with the
// agent settings of the first surface; surfaces whose settings differ log a warning.
class NavMeshSurface : public Component {
 public:
  ENGINE_COMPONENT(NavMeshSurface)
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float agentRadius() const { return radius; }
  void SetAgentRadius(float value) { radius = value; }
  float agentHeight() const { return height; }
  void SetAgentHeight(float value) { height = value; }
  // Highest step walked over, metres.
  float agentClimb() const { return climb; }
  void SetAgentClimb(float value) { climb = value; }
  // Steepest walkable slope, degrees.
  float agentSlope() const { return slope; }
  void SetAgentSlope(float value) { slope = value; }
  // Voxel size of the bake; 0 picks half the agent radius (the cheapest size that keeps
  // the radius exact to a voxel).
  float voxelSize() const { return voxel; }
  void SetVoxelSize(float value) { voxel = value; }
  // Islands smaller than this (square metres) are dropped.
  float minRegionArea() const { return minRegion; }
  void SetMinRegionArea(float value) { minRegion = value; }
  NavCollectObjects collectObjects() const { return collect; }
  void SetCollectObjects(NavCollectObjects value) { collect = value; }

  // Bakes (or loads from the cache) the mesh of every surface now. False when nothing
  // walkable was found (logged).
  bool BuildNavMesh();

 private:
  float radius = 0.5f;
  float height = 2.0f;
  float climb = 0.4f;
  float slope = 45.0f;
  float voxel = 0.0f;
  float minRegion = 2.0f;
  NavCollectObjects collect = NavCollectObjects::All;
};

// Geometry for the bake: a mesh (a built-in name such as "Cube" or "Ramp", or a mesh file
// path) placed by the object's transform, scale included. With an empty name, the mesh
// comes from SetMesh or, failing that, from the mesh lookup (the renderer's MeshFilter).
class NavMeshSource : public Component {
 public:
  ENGINE_COMPONENT(NavMeshSource)
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  const std::string& meshName() const { return meshPath; }
  void SetMeshName(std::string value);
  void SetMesh(std::shared_ptr<const Mesh> value);
  NavSourceArea area() const { return sourceArea; }
  void SetArea(NavSourceArea value) { sourceArea = value; }

  // The mesh used by the bake; null (logged once) when the name resolves to nothing.
  std::shared_ptr<const Mesh> ResolveMesh();

  // Finds a mesh on an object that has no mesh name (set by the render layer or the game).
  using MeshLookup = std::function<std::shared_ptr<const Mesh>(GameObject*)>;
  static void SetMeshLookup(MeshLookup lookup);

 private:
  std::string meshPath = "Cube";
  NavSourceArea sourceArea = NavSourceArea::Walkable;
  std::shared_ptr<const Mesh> mesh;
  bool resolved = false;
};

// An off-mesh connection from startPoint to endPoint (in the object's local space), baked
// into the mesh. Agents report the link they stand on and this component as its owner.
class NavMeshLink : public Component {
 public:
  ENGINE_COMPONENT(NavMeshLink)
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const Vector3& startPoint() const { return start; }
  void SetStartPoint(const Vector3& value) { start = value; }
  const Vector3& endPoint() const { return end; }
  void SetEndPoint(const Vector3& value) { end = value; }
  // Ends attach to the mesh within max(width / 2, agent radius) of their points.
  float width() const { return linkWidth; }
  void SetWidth(float value) { linkWidth = value; }
  bool bidirectional() const { return twoWay; }
  void SetBidirectional(bool value) { twoWay = value; }
  int area() const { return linkArea; }
  void SetArea(int value) { linkArea = value; }
  // Cost per metre of the crossing; negative uses the area's cost.
  float costModifier() const { return cost; }
  void SetCostModifier(float value) { cost = value; }

  Vector3 WorldStart() const;
  Vector3 WorldEnd() const;

 private:
  Vector3 start{0, 0, -2.5f};
  Vector3 end{0, 0, 2.5f};
  float linkWidth = 0;
  bool twoWay = true;
  int linkArea = 0;
  float cost = -1;
};

// A box (centre and size in the object's local space, scaled by the transform) cut out of
// the mesh, with the agent radius around it. Only carving obstacles exist: avoidance-only
// obstacles are left to the agents' local avoidance.
class NavMeshObstacle : public Component {
 public:
  ENGINE_COMPONENT(NavMeshObstacle)
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const Vector3& center() const { return boxCenter; }
  void SetCenter(const Vector3& value);
  const Vector3& size() const { return boxSize; }
  void SetSize(const Vector3& value);

 private:
  Vector3 boxCenter;
  Vector3 boxSize = Vector3::one();
};

}  // namespace engine
