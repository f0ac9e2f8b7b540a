// Bake: the Recast pipeline from world-space triangles to Detour tile data, the hash of
// its inputs and the cache file format. Internal to engine/nav.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::nav_detail {

// Link polygons carry a Detour area of their own (kLinkAreaBase + index) so that each link
// can have its own cost; links past the limit share their nav area's id.
constexpr int kLinkAreaBase = 16;
constexpr int kMaxOwnLinkAreas = 63 - kLinkAreaBase;
constexpr uint16_t kDisabledFlag = 0x8000;
constexpr int kMaxSurfaceSlots = 62;

struct BakeSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float voxelSize = 0.0f;
  float minRegionArea = 2.0f;
};

struct BakeLink {
  float start[3];
  float end[3];
  float radius;
  bool bidirectional;
  uint8_t detourArea;
  uint16_t flags;
  uint32_t userId;
};

// A convex prism cut from the mesh: a polygon in XZ between two heights.
struct BakeVolume {
  std::vector<float> polygon;  // x, y, z per point (y ignored)
  float minY = 0;
  float maxY = 0;
};

struct BakeInput {
  BakeSettings settings;
  std::vector<float> vertices;     // x, y, z
  std::vector<int> triangles;      // three vertex indices each
  std::vector<uint8_t> triSurface; // per triangle: surface slot + 1, 0 blocks walking
  std::vector<BakeLink> links;
  std::vector<BakeVolume> volumes;
};

struct BakeOutput {
  std::vector<uint8_t> tileData;       // Detour tile, ready for dtNavMesh::addTile
  std::vector<uint8_t> polySurface;    // ground polygon index -> surface slot
};

uint64_t HashInput(const BakeInput& input);
// Runs Recast and Detour's builder. False with the reason in `error`.
bool Bake(const BakeInput& input, BakeOutput& output, std::string& error);

// Cache files: a header with the key, the polygon table and the tile.
bool WriteCache(const std::filesystem::path& file, uint64_t key, const BakeOutput& output, std::string& error);
// False when the file is missing, damaged or baked from other inputs.
bool ReadCache(const std::filesystem::path& file, uint64_t key, BakeOutput& output, std::string& error);

}  // namespace engine::nav_detail
