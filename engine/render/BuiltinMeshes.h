// BuiltinMeshes: the engine's primitive shapes, unit-sized and centred on the origin.
//   Cube      1 x 1 x 1.
//   Sphere    diameter 1.
//   Cylinder  diameter 1, height 2 (y from -1 to 1), capped.
//   Capsule   diameter 1, height 2 including the hemispheres.
//   Plane     10 x 10 in XZ at y = 0, facing +Y, 10 x 10 quads.
//   Quad      1 x 1 in XY at z = 0, facing -Z (towards a camera looking down +Z).
//   Ramp      wedge in the unit cube: bottom face at y = -0.5, back face at z = +0.5,
//             slope rising from the front-bottom edge (z = -0.5) to the back-top edge.
//   Torus     ring around Y, outer diameter 1, tube diameter 0.3.
// Every mesh is closed except Plane and Quad, with outward normals and uvs.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Ramp, Torus };

namespace BuiltinMeshes {

// Fresh meshes, for callers that edit them.
Mesh CreateCube();
Mesh CreateSphere(int longitudeSegments = 24, int latitudeSegments = 16);
Mesh CreateCylinder(int segments = 24);
Mesh CreateCapsule(int segments = 24, int hemisphereRings = 8);
// Base diameter 1 at y = -0.5, apex at y = +0.5, capped (no PrimitiveType: for generated models).
Mesh CreateCone(int segments = 16);
Mesh CreatePlane(int subdivisions = 10);
Mesh CreateQuad();
Mesh CreateRamp();
Mesh CreateTorus(int ringSegments = 32, int tubeSegments = 16);
Mesh Create(PrimitiveType type);

// Shared, cached instances (do not edit them). Names: "Cube", "Sphere", "Cylinder",
// "Capsule", "Plane", "Quad", "Ramp", "Torus" (case-insensitive). An unknown name logs
// and returns nullptr. The round ones (Sphere, Capsule, Cylinder, Torus) carry coarser
// twins (Mesh::coarser: sixteen sides, twelve, then eight) for where they are small on screen.
std::shared_ptr<Mesh> Get(PrimitiveType type);
std::shared_ptr<Mesh> Get(std::string_view name);
// Parses a name as above; false for an unknown one.
bool TryParse(std::string_view name, PrimitiveType& out);
const char* Name(PrimitiveType type);

}  // namespace BuiltinMeshes
}  // namespace engine
