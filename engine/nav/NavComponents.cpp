/*
 * Reports changes in navigation components to NavSystem and exposes their fields to a visitor.
 * Lifecycle callbacks and the obstacle setters mark either geometry or switches as dirty; only
 * BuildNavMesh asks for a build directly. NavMeshSource also finds its mesh on first request and
 * keeps the answer until its name, mesh or fields are set again.
 */
#include "engine/nav/NavComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(NavMeshSurface)
ENGINE_REGISTER_COMPONENT(NavMeshSource)
ENGINE_REGISTER_COMPONENT(NavMeshLink)
ENGINE_REGISTER_COMPONENT(NavMeshObstacle)

namespace {

// One lookup shared by all sources, created on first use so that it exists however early
// SetMeshLookup is called.
NavMeshSource::MeshLookup& Lookup() {
  static NavMeshSource::MeshLookup lookup;
  return lookup;
}

// Goes through Get, while the helpers below use Find; all three do nothing when they receive null.
void GeometryChanged() {
  if (NavSystem* s = NavSystem::Get()) s->MarkGeometryDirty();
}
void GeometryChangedIfRunning() {
  if (NavSystem* s = NavSystem::Find()) s->MarkGeometryDirty();
}
void SwitchChanged() {
  if (NavSystem* s = NavSystem::Find()) s->MarkSwitchesDirty();
}

}  // namespace

// --- NavMeshSurface

void NavMeshSurface::Reflect(FieldVisitor& v) {
  // The visitor is given these strings, not the member names, so a member can be renamed freely
  // but a string cannot.
  v("agentRadius", radius);
  v("agentHeight", height);
  v("agentClimb", climb);
  v("agentSlope", slope);
  v("voxelSize", voxel);
  v("minRegionArea", minRegion);
  v("collectObjects", collect);
}
void NavMeshSurface::Awake() { GeometryChanged(); }
void NavMeshSurface::OnEnable() { SwitchChanged(); }
void NavMeshSurface::OnDisable() { SwitchChanged(); }
void NavMeshSurface::OnDestroy() { GeometryChangedIfRunning(); }

bool NavMeshSurface::BuildNavMesh() {
  NavSystem* s = NavSystem::Get();
  // False means either that there is no system or that the build failed.
  return s && s->Build();
}

// --- NavMeshSource

void NavMeshSource::Reflect(FieldVisitor& v) {
  v("mesh", meshPath);
  v("area", sourceArea);
  // Reading may have replaced the name, so the mesh must be looked up again.
  if (v.IsReading()) resolved = false;
}
void NavMeshSource::Awake() { GeometryChanged(); }
void NavMeshSource::OnDestroy() { GeometryChangedIfRunning(); }

void NavMeshSource::SetMeshName(std::string value) {
  meshPath = std::move(value);
  // Without this, an empty name with no lookup set would still return the old mesh.
  mesh.reset();
  resolved = false;
}

void NavMeshSource::SetMesh(std::shared_ptr<const Mesh> value) {
  meshPath.clear();
  mesh = std::move(value);
  // A null mesh stays unresolved, and as the name is now empty, the next ResolveMesh tries the
  // lookup.
  resolved = mesh != nullptr;
}

void NavMeshSource::SetMeshLookup(MeshLookup lookup) { Lookup() = std::move(lookup); }

std::shared_ptr<const Mesh> NavMeshSource::ResolveMesh() {
  if (resolved) return mesh;
  // Set before the search so that a failure is remembered too: later calls return null without
  // searching or warning again.
  resolved = true;
  if (meshPath.empty()) {
    // Calling an empty std::function throws, so test it first.
    if (Lookup()) mesh = Lookup()(gameObject());
  } else {
    PrimitiveType type;
    if (BuiltinMeshes::TryParse(meshPath, type))
      mesh = BuiltinMeshes::Get(type);
    else
      mesh = Mesh::LoadFromFile(meshPath);
  }
  if (!mesh)
    Log::Warning(Str("NavMeshSource on '", gameObject()->name(), "': no mesh for '", meshPath,
                     "'; give a built-in name (Cube, Ramp, Plane...) or a mesh file, or set one in code"));
  return mesh;
}

// --- NavMeshLink

void NavMeshLink::Reflect(FieldVisitor& v) {
  v("startPoint", start);
  v("endPoint", end);
  v("width", linkWidth);
  v("bidirectional", twoWay);
  v("area", linkArea);
  v("costModifier", cost);
}
void NavMeshLink::Awake() { GeometryChanged(); }
void NavMeshLink::OnEnable() { SwitchChanged(); }
void NavMeshLink::OnDisable() { SwitchChanged(); }
void NavMeshLink::OnDestroy() { GeometryChangedIfRunning(); }
// Computed from the transform at each call, so it follows the object.
Vector3 NavMeshLink::WorldStart() const { return transform()->TransformPoint(start); }
Vector3 NavMeshLink::WorldEnd() const { return transform()->TransformPoint(end); }

// --- NavMeshObstacle

void NavMeshObstacle::Reflect(FieldVisitor& v) {
  v("center", boxCenter);
  v("size", boxSize);
}
void NavMeshObstacle::Awake() { GeometryChanged(); }
// Unlike surfaces and links, an obstacle marks geometry here, since switching it changes the
// mesh's shape.
void NavMeshObstacle::OnEnable() { GeometryChangedIfRunning(); }
void NavMeshObstacle::OnDisable() { GeometryChangedIfRunning(); }
void NavMeshObstacle::OnDestroy() { GeometryChangedIfRunning(); }
// Marks the geometry dirty even when the value is unchanged.
void NavMeshObstacle::SetCenter(const Vector3& value) {
  boxCenter = value;
  GeometryChangedIfRunning();
}
void NavMeshObstacle::SetSize(const Vector3& value) {
  boxSize = value;
  GeometryChangedIfRunning();
}

}  // namespace engine
