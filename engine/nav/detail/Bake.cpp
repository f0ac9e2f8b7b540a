/*
 * Turns world-space triangles into a Detour navigation tile and keeps the result in a checked
 * cache file. Bake runs its stages in a fixed order, each one working on what earlier ones left in
 * RecastObjects: heightfield, compact heightfield, contours, polygon mesh, detail mesh, then the
 * tile. A stage that fails sets the error text and returns false, which ends the bake. HashInput
 * makes a key from the inputs; WriteCache stores the key it is handed and ReadCache refuses a file
 * that carries another. Bake and the cache functions do not call each other, so the caller chooses
 * between them.
 */
#include "engine/nav/detail/Bake.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <type_traits>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine::nav_detail {
namespace {

constexpr uint32_t kCacheMagic = 0x564E5042;  // "BPNV"
// Goes into both the file header and the input hash. The fixed numbers in ConfigFor are not
// hashed, so after changing them old files still match until this is raised.
constexpr uint32_t kCacheVersion = 1;
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over raw bytes: XOR a byte in, then multiply. The unsigned product wraps, which C++
// defines, so equal bytes in equal order give equal hashes.
struct Hasher {
  uint64_t h = kFnvOffset;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= kFnvPrime;
    }
  }
  // Reads the value's bytes as they lie in memory, so it suits plain numbers and bools, not types
  // with pointers or padding.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof(v));
  }
  template <class T>
  void Array(const std::vector<T>& v) {
    // The length goes in first, so that moving an element from the end of one array to the start
    // of the next still changes the hash.
    Value(static_cast<uint64_t>(v.size()));
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
  }
};

// Frees Recast objects on every exit path of the bake.
struct RecastObjects {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Runs after early returns too, when later pointers are still null; Recast's free functions
  // accept null.
  ~RecastObjects() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Used by both WriteCache and ReadCache, so the two must keep hashing the same arrays in the same
// order.
uint64_t PayloadHash(const BakeOutput& output) {
  Hasher h;
  h.Array(output.polySurface);
  h.Array(output.tileData);
  return h.h;
}

}  // namespace

// A new input that affects the mesh has to be added here as well, or a cache baked with its old
// value would still be accepted.
uint64_t HashInput(const BakeInput& input) {
  Hasher h;
  h.Value(kCacheVersion);
  const BakeSettings& s = input.settings;
  h.Value(s.agentRadius);
  h.Value(s.agentHeight);
  h.Value(s.agentClimb);
  h.Value(s.agentSlope);
  h.Value(s.voxelSize);
  h.Value(s.minRegionArea);
  h.Array(input.vertices);
  h.Array(input.triangles);
  h.Array(input.triSurface);
  h.Value(static_cast<uint64_t>(input.links.size()));
  // Links are hashed field by field and in order, so swapping two links gives another key even
  // though the set is the same.
  for (const BakeLink& l : input.links) {
    h.Bytes(l.start, sizeof(l.start));
    h.Bytes(l.end, sizeof(l.end));
    h.Value(l.radius);
    h.Value(l.bidirectional);
    h.Value(l.detourArea);
    h.Value(l.flags);
    h.Value(l.userId);
  }
  h.Value(static_cast<uint64_t>(input.volumes.size()));
  for (const BakeVolume& v : input.volumes) {
    h.Array(v.polygon);
    h.Value(v.minY);
    h.Value(v.maxY);
  }
  return h.h;
}

namespace {

// Voxel and region sizes from the agent settings, over the bounds of the input.
rcConfig ConfigFor(const BakeInput& input) {
  const BakeSettings& s = input.settings;
  rcConfig cfg{};
  const float radius = std::max(0.01f, s.agentRadius);
  // With the default radius of 0.5 a voxel is 0.25 wide and 0.125 high. The 0.05 floor holds only
  // for the automatic size; a voxelSize above zero is taken as it is.
  cfg.cs = s.voxelSize > 0 ? s.voxelSize : std::max(0.05f, radius / 2.0f);
  cfg.ch = cfg.cs * 0.5f;
  // Staying below 90 degrees keeps the cosine in TriangleAreas above zero, so vertical walls and
  // downward faces never count as walkable.
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
  // Height and radius round up and climb rounds down, so that voxel rounding never lets an agent
  // through a gap that is too small or up a step that is too high. The defaults give 2.0 / 0.125 =
  // 16 voxels of height, 0.4 / 0.125 = 3.2, so 3 of climb, and 2 of radius.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentClimb / cfg.ch)));
  cfg.walkableRadius = static_cast<int>(std::ceil(radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in voxel columns, hence the division by the squared size: 2.0 / 0.0625 = 32
  // columns by default.
  cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(input.vertices.data(), static_cast<int>(input.vertices.size() / 3), cfg.bmin, cfg.bmax);
  // Room for the agent to stand on the highest surface.
  cfg.bmax[1] += s.agentHeight;
  // Comes after bmin, bmax and the voxel size are set, since the grid's width and depth follow
  // from them.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// Walkable triangles keep their surface slot as Recast area, so polygons never merge
// across surfaces and each polygon knows the surface it came from.
std::vector<uint8_t> TriangleAreas(const BakeInput& input, float slopeAngle) {
  const int ntris = static_cast<int>(input.triangles.size() / 3);
  // Triangles start as unwalkable, and those left so are still rasterized: they block the space
  // they fill but carry no polygons.
  std::vector<uint8_t> areas(ntris, RC_NULL_AREA);
  const float walkableCos = std::cos(slopeAngle / 180.0f * static_cast<float>(M_PI));
  for (int i = 0; i < ntris; ++i) {
    if (input.triSurface[i] == 0) continue;
    const float* v0 = &input.vertices[input.triangles[i * 3 + 0] * 3];
    const float* v1 = &input.vertices[input.triangles[i * 3 + 1] * 3];
    const float* v2 = &input.vertices[input.triangles[i * 3 + 2] * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, v1, v0);
    rcVsub(e1, v2, v0);
    // The normal follows the winding v0, v1, v2, so a floor wound the other way has a negative Y
    // and is not walkable.
    rcVcross(n, e0, e1);
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // At a 45 degree limit the cosine is about 0.707: a 30 degree ramp has 0.866 and passes, a 60
    // degree one has 0.5 and does not. The length test keeps triangles without area from dividing
    // by zero.
    if (len > 0 && n[1] / len > walkableCos) areas[i] = input.triSurface[i];
  }
  return areas;
}

// Rasterizes through either Recast signature: older versions return nothing (and cannot fail),
// newer ones say whether the spans could be allocated.
template <class... Args>
bool RasterizeTriangles(Args&&... args) {
  // This works only because the function is a template: the branch not taken is dropped, and
  // returning a void call from a bool function would not compile.
  if constexpr (std::is_void_v<decltype(rcRasterizeTriangles(args...))>) {
    rcRasterizeTriangles(args...);
    return true;
  } else {
    return rcRasterizeTriangles(args...);
  }
}

// The triangles as voxel spans, with the spans no agent can stand on filtered out.
bool Rasterize(rcContext& ctx, const BakeInput& input, const rcConfig& cfg, RecastObjects& r, std::string& error) {
  r.solid = rcAllocHeightfield();
  if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the heightfield";
    return false;
  }
  // One area per triangle, in the order of `input.triangles`, as the rasterizer expects.
  std::vector<uint8_t> areas = TriangleAreas(input, cfg.walkableSlopeAngle);
  if (!RasterizeTriangles(&ctx, input.vertices.data(), static_cast<int>(input.vertices.size() / 3),
                          input.triangles.data(), areas.data(), static_cast<int>(areas.size()), *r.solid,
                          cfg.walkableClimb)) {
    error = "rasterization failed";
    return false;
  }
  // The order matters: this filter can make low obstacles walkable again, and the two after it
  // then remove ledges and spots without headroom among them.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
  return true;
}

// Open space above the spans, with obstacles cut out and the edges eroded by the agent's
// radius, split into regions.
bool BuildRegions(rcContext& ctx, const BakeInput& input, const rcConfig& cfg, RecastObjects& r, std::string& error) {
  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf)) {
    error = "compact heightfield failed";
    return false;
  }
  // The compact form replaces the heightfield from here on, so its memory goes back before the
  // next stages allocate. Setting the pointer to null keeps the destructor from freeing it twice.
  rcFreeHeightField(r.solid);
  r.solid = nullptr;
  // Obstacles first, so that erosion keeps agents a radius away from them too.
  for (const BakeVolume& v : input.volumes)
    rcMarkConvexPolyArea(&ctx, v.polygon.data(), static_cast<int>(v.polygon.size() / 3), v.minY, v.maxY,
                         RC_NULL_AREA, *r.chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) {
    error = "erosion failed";
    return false;
  }
  // Region building floods outwards by distance from the edges, so the distance field has to exist
  // first. The border size is 0 because the whole mesh is a single tile with no neighbours.
  if (!rcBuildDistanceField(&ctx, *r.chf) ||
      !rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "region building failed";
    return false;
  }
  return true;
}

// Region outlines into convex polygons with their height detail.
bool BuildPolygons(rcContext& ctx, const rcConfig& cfg, RecastObjects& r, std::string& error) {
  r.cset = rcAllocContourSet();
  if (!r.cset ||
      !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset, RC_CONTOUR_TESS_WALL_EDGES)) {
    error = "contour building failed";
    return false;
  }
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) {
    error = "polygon mesh failed (too many vertices? raise voxelSize or split the surface)";
    return false;
  }
  // Samples heights from the compact heightfield again, which is why `chf` stays alive this long.
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                         *r.dmesh)) {
    error = "detail mesh failed";
    return false;
  }
  // Recast reports success for an empty mesh, so this needs a test of its own; otherwise the tile
  // builder would fail with a message about too many polygons.
  if (r.pmesh->npolys == 0) {
    error = "nothing walkable (check the sources' areas, the slope and the agent size)";
    return false;
  }
  return true;
}

// Moves each polygon's surface slot from its Recast area into the table, leaving every
// ground polygon the walkable area with its area bit.
std::vector<uint8_t> TakePolySurfaces(rcPolyMesh& pmesh) {
  std::vector<uint8_t> polySurface(pmesh.npolys);
  for (int i = 0; i < pmesh.npolys; ++i) {
    // Undoes the slot + 1 of `triSurface`: slot 3 travelled through Recast as area 4 and comes
    // back as 3.
    polySurface[i] = static_cast<uint8_t>(pmesh.areas[i] > 0 ? pmesh.areas[i] - 1 : 0);
    pmesh.areas[i] = 0;
    // Detour's default filter rejects polygons with no flag set, so a flag of 0 would leave the
    // ground closed to queries.
    pmesh.flags[i] = 1;
  }
  return polySurface;
}

// The Detour tile of the polygons and the links.
bool CreateTile(const BakeInput& input, const rcConfig& cfg, const RecastObjects& r, std::vector<uint8_t>& tile,
                std::string& error) {
  // Parallel arrays, one entry per link, except that `conVerts` takes six floats: start, then end.
  // `params` only points into them, so they must live until the tile is built.
  std::vector<float> conVerts, conRad;
  std::vector<unsigned short> conFlags;
  std::vector<unsigned char> conAreas, conDir;
  std::vector<unsigned int> conIds;
  for (const BakeLink& l : input.links) {
    conVerts.insert(conVerts.end(), l.start, l.start + 3);
    conVerts.insert(conVerts.end(), l.end, l.end + 3);
    conRad.push_back(l.radius);
    conFlags.push_back(l.flags);
    conAreas.push_back(l.detourArea);
    conDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    conIds.push_back(l.userId);
  }
  const BakeSettings& s = input.settings;
  dtNavMeshCreateParams params{};
  params.verts = r.pmesh->verts;
  params.vertCount = r.pmesh->nverts;
  params.polys = r.pmesh->polys;
  params.polyAreas = r.pmesh->areas;
  params.polyFlags = r.pmesh->flags;
  params.polyCount = r.pmesh->npolys;
  params.nvp = r.pmesh->nvp;
  params.detailMeshes = r.dmesh->meshes;
  params.detailVerts = r.dmesh->verts;
  params.detailVertsCount = r.dmesh->nverts;
  params.detailTris = r.dmesh->tris;
  params.detailTriCount = r.dmesh->ntris;
  params.offMeshConVerts = conVerts.data();
  params.offMeshConRad = conRad.data();
  params.offMeshConFlags = conFlags.data();
  params.offMeshConAreas = conAreas.data();
  params.offMeshConDir = conDir.data();
  params.offMeshConUserID = conIds.data();
  params.offMeshConCount = static_cast<int>(input.links.size());
  // These three are in world units, unlike the voxel counts of the same names in `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = std::max(0.01f, s.agentRadius);
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, r.pmesh->bmin);
  rcVcopy(params.bmax, r.pmesh->bmax);
  // The polygon vertices are stored in voxel steps from bmin, so Detour needs the same cell sizes
  // to turn them back into positions.
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "Detour could not build the tile (too many polygons or vertices)";
    return false;
  }
  // Detour allocated the buffer, so it is copied into the vector and then released with Detour's
  // own dtFree.
  tile.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace

bool Bake(const BakeInput& input, BakeOutput& output, std::string& error) {
  if (input.triangles.size() < 3) {
    error = "no source triangles";
    return false;
  }
  const rcConfig cfg = ConfigFor(input);
  // Multiplied as 64-bit, since the product could overflow an int. The limit is 67,108,864
  // columns, for example 8192 by 8192, which at a voxel of 0.25 is a square of 2048 units.
  if (static_cast<long long>(cfg.width) * cfg.height > 64ll * 1024 * 1024) {
    error = "the geometry is too large for one bake at this voxel size; raise the surface's voxelSize";
    return false;
  }
  rcContext ctx(false);
  RecastObjects r;
  if (!Rasterize(ctx, input, cfg, r, error) || !BuildRegions(ctx, input, cfg, r, error) ||
      !BuildPolygons(ctx, cfg, r, error))
    return false;
  // Must come before CreateTile, which copies the areas and flags that this rewrites. `output` is
  // meant to be used only when Bake returns true.
  output.polySurface = TakePolySurfaces(*r.pmesh);
  return CreateTile(input, cfg, r, output.tileData, error);
}

bool WriteCache(const std::filesystem::path& file, uint64_t key, const BakeOutput& output, std::string& error) {
  std::error_code ec;
  // The result is not checked here: if the directory is missing, opening the file below fails and
  // reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written aside and renamed, so that a crash never leaves half a file under the real name.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + temp.string();
      return false;
    }
    auto put = [&](const void* p, size_t n) { out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); };
    const uint32_t polys = static_cast<uint32_t>(output.polySurface.size());
    const uint32_t bytes = static_cast<uint32_t>(output.tileData.size());
    // The header takes 4 + 4 + 8 + 8 + 4 + 4 = 32 bytes in the machine's own byte order. ReadCache
    // reads the same fields in the same order and relies on that size.
    put(&kCacheMagic, 4);
    put(&kCacheVersion, 4);
    put(&key, 8);
    const uint64_t check = PayloadHash(output);
    put(&check, 8);
    put(&polys, 4);
    put(&bytes, 4);
    put(output.polySurface.data(), polys);
    put(output.tileData.data(), bytes);
    if (!out) {
      error = "write failed for " + temp.string();
      return false;
    }
  }
  // The block above has closed the stream by now, so the buffered bytes are written out before the
  // file gets its real name. An existing cache is replaced.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool ReadCache(const std::filesystem::path& file, uint64_t key, BakeOutput& output, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  // Leaves `error` untouched, which lets a caller tell a missing file from a damaged one.
  if (!in) return false;  // no cache yet: not an error
  uint32_t magic = 0, version = 0, polys = 0, bytes = 0;
  uint64_t fileKey = 0, check = 0;
  in.read(reinterpret_cast<char*>(&magic), 4);
  in.read(reinterpret_cast<char*>(&version), 4);
  in.read(reinterpret_cast<char*>(&fileKey), 8);
  in.read(reinterpret_cast<char*>(&check), 8);
  in.read(reinterpret_cast<char*>(&polys), 4);
  in.read(reinterpret_cast<char*>(&bytes), 4);
  if (!in || magic != kCacheMagic || version != kCacheVersion || fileKey != key) {
    error = "header does not match";
    return false;
  }
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(file, ec);
  // Checked before the resizes, so that a damaged count cannot ask for a huge allocation. With 100
  // polygons and 5000 tile bytes the file must hold 5132 bytes; the 64-bit constant keeps the sum
  // from wrapping.
  if (ec || fileSize != 32ull + polys + bytes || bytes < 4) {
    error = "size does not match its header";
    return false;
  }
  // From here on a failure leaves `output` partly filled, so it counts only when the function
  // returns true.
  output.polySurface.resize(polys);
  output.tileData.resize(bytes);
  in.read(reinterpret_cast<char*>(output.polySurface.data()), polys);
  in.read(reinterpret_cast<char*>(output.tileData.data()), bytes);
  if (!in) {
    error = "truncated";
    return false;
  }
  // Detour trusts tile bytes blindly; a damaged file must never reach it.
  if (PayloadHash(output) != check) {
    error = "checksum does not match";
    return false;
  }
  return true;
}

}  // namespace engine::nav_detail
