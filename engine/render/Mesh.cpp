/*
 * Keeps the CPU copy of a triangle mesh, edits it, and reads it from JSON or OBJ text. The
 * geometry setters bump one version counter through Touch, and the GPU copy and the coarser twin
 * count as stale once that counter moves on. A load goes from LoadFromFile, which picks the parser
 * by extension, to LoadJson or LoadObj, which fill a new mesh through the setters, then to Finish,
 * which validates it and supplies missing normals. The setters check neither array lengths nor
 * index ranges, so hand-built meshes need Validate once all arrays are in place.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// Members left out of the list take their defaults: the copy starts at version 1 with an empty
// gpuCache and no coarser twin.
Mesh::Mesh(const Mesh& other)
    : Asset(), meshName(other.meshName), verts(other.verts), norms(other.norms), uvs(other.uvs), cols(other.cols),
      indices(other.indices), subMeshes(other.subMeshes), meshBounds(other.meshBounds) {}

Mesh& Mesh::operator=(const Mesh& other) {
  // Without this, assigning a mesh to itself would bump the version, forcing an upload and
  // dropping the coarser twin for nothing.
  if (this == &other) return *this;
  meshName = other.meshName;
  verts = other.verts;
  norms = other.norms;
  uvs = other.uvs;
  cols = other.cols;
  indices = other.indices;
  subMeshes = other.subMeshes;
  meshBounds = other.meshBounds;
  Touch();
  return *this;
}

// Also retires the coarser twin: one set at version 5 is no longer returned by coarser() once an
// edit makes the version 6.
void Mesh::Touch() { ++meshVersion; }

void Mesh::SetCoarser(std::shared_ptr<Mesh> c) {
  // Only a stand-in drawn with the same materials: one per sub-mesh.
  if (c && c->subMeshCount() != subMeshCount()) c = nullptr;
  coarse = std::move(c);
  // Ties the twin to the geometry as it is now, so call SetCoarser after the last edit. The
  // version itself stays put, as nothing drawn from this mesh's own arrays has changed.
  coarseFor = meshVersion;
}

// Bounds follow the positions at once. The other per-vertex arrays are left alone, so a change of
// vertex count must be followed by setting them again.
void Mesh::SetVertices(std::vector<Vector3> v) {
  verts = std::move(v);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) { norms = std::move(n); Touch(); }
void Mesh::SetUVs(std::vector<Vector2> t) { uvs = std::move(t); Touch(); }
void Mesh::SetColors(std::vector<Color> c) { cols = std::move(c); Touch(); }

void Mesh::SetTriangles(std::vector<std::uint32_t> tris) {
  indices = std::move(tris);
  // The size is read from the member because tris has been moved from. An empty list still leaves
  // one sub-mesh, of zero length.
  subMeshes = {SubMesh{0, static_cast<std::uint32_t>(indices.size())}};
  Touch();
}

void Mesh::SetTriangles(const std::vector<std::uint32_t>& tris, int subMesh) {
  if (subMesh < 0) {
    Log::Error(Str("Mesh '", meshName, "': SetTriangles with negative sub-mesh ", subMesh, "; ignored"));
    return;
  }
  // The whole index list is rebuilt, since a range that changes length shifts those after it. With
  // ranges of 6 and 3 indices, setting sub-mesh 3 to 3 indices gives starts 0, 6, 9, 9 and counts
  // 6, 3, 0, 3. All parts, tris included, are copied out before the list is cleared, so tris may
  // even be this mesh's own triangles().
  std::vector<std::vector<std::uint32_t>> parts(std::max<int>(subMeshCount(), subMesh + 1));
  for (int i = 0; i < subMeshCount(); ++i) parts[i] = GetTriangles(i);
  parts[subMesh] = tris;
  indices.clear();
  subMeshes.clear();
  for (auto& p : parts) {
    subMeshes.push_back({static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(p.size())});
    indices.insert(indices.end(), p.begin(), p.end());
  }
  Touch();
}

std::vector<std::uint32_t> Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  const SubMesh& s = subMeshes[subMesh];
  return {indices.begin() + s.indexStart, indices.begin() + s.indexStart + s.indexCount};
}

void Mesh::RecalculateBounds() {
  if (verts.empty()) {
    meshBounds = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  Vector3 mn = verts[0], mx = verts[0];
  for (const Vector3& v : verts) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  meshBounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(verts.size());
  // An incomplete last triangle and triangles with out-of-range indices add nothing, so this can
  // run on a mesh that Validate would refuse.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= verts.size() || b >= verts.size() || c >= verts.size()) continue;
    // Clockwise winding seen from the front in a left-handed frame: (b-a) x (c-a) points out.
    Vector3 face = Vector3::Cross(verts[b] - verts[a], verts[c] - verts[a]);
    // The cross product is added unnormalised: its length is twice the triangle's area, which
    // gives the area weighting. A right triangle with legs of 2 adds a vector of length 4, one
    // with legs of 1 a vector of length 1.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vector3& v : n) v = v.normalized();
  norms = std::move(n);
  Touch();
}

void Mesh::Clear() {
  verts.clear();
  norms.clear();
  uvs.clear();
  cols.clear();
  indices.clear();
  subMeshes.clear();
  meshBounds = Bounds();
  Touch();
}

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
// There is no Touch here on purpose: a new version would make the renderer replace its good GPU
// copy with empty arrays.
void Mesh::ReleaseGeometry() {
  std::vector<Vector3>().swap(verts);
  std::vector<Vector3>().swap(norms);
  std::vector<Vector2>().swap(uvs);
  std::vector<Color>().swap(cols);
  std::vector<std::uint32_t>().swap(indices);
}

std::uint32_t Mesh::IndexCount() const {
  if (!indices.empty()) return static_cast<std::uint32_t>(indices.size());
  std::uint32_t end = 0;
  // Takes the furthest end of the kept ranges: starts 0 and 6 with counts 6 and 3 give 9.
  for (const SubMesh& s : subMeshes) end = std::max(end, s.indexStart + s.indexCount);
  return end;
}

// Stops at the first problem found. Empty optional arrays pass, and so does a mesh with no
// vertices as long as it has no indices.
bool Mesh::Validate(std::string* error) const {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  size_t n = verts.size();
  if (!norms.empty() && norms.size() != n) return fail(Str(norms.size(), " normals for ", n, " vertices"));
  if (!uvs.empty() && uvs.size() != n) return fail(Str(uvs.size(), " uvs for ", n, " vertices"));
  if (!cols.empty() && cols.size() != n) return fail(Str(cols.size(), " colours for ", n, " vertices"));
  if (indices.size() % 3 != 0) return fail(Str(indices.size(), " indices is not a multiple of 3"));
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) return fail(Str("index ", indices[i], " at ", i, " is out of range (", n, " vertices)"));
  for (const SubMesh& s : subMeshes)
    if (s.indexStart + s.indexCount > indices.size() || s.indexCount % 3 != 0) return fail("bad sub-mesh range");
  return true;
}

namespace {

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Validation comes first, so a broken mesh is dropped before any work is done on it. Normals given
// by the file are kept; they are computed only when there are none.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const std::string& context) {
  std::string why;
  if (!mesh->Validate(&why)) {
    Log::Error(Str("Mesh ", context, ": ", why, "; mesh not loaded"));
    return nullptr;
  }
  if (mesh->normals().empty() && !mesh->triangles().empty()) mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

namespace {
// The files being read on this thread, outermost first: a chain of coarser twins that
// leads back into itself stops there.
thread_local std::vector<std::string> gLoading;
}  // namespace

std::shared_ptr<Mesh> Mesh::LoadFromFile(const std::string& path) {
  if (std::find(gLoading.begin(), gLoading.end(), path) != gLoading.end()) {
    Log::Error(Str("Mesh: '", path, "' names itself as its own coarser twin, through ", gLoading.back(),
                   "; the chain stops there"));
    return nullptr;
  }
  gLoading.push_back(path);
  // Takes the path off the list on each way out, the early returns included; a path left behind
  // would make a later load of that file look like a loop.
  struct Pop {
    ~Pop() { gLoading.pop_back(); }
  } pop;
  bool ok = false;
  std::string text = ReadFile(path, ok);
  if (!ok) {
    Log::Error(Str("Mesh: cannot open '", path, "'; check the path (relative to the working folder)"));
    return nullptr;
  }
  std::string lower = path;
  // The cast to unsigned char matters: tolower is undefined for negative values, which non-ASCII
  // path bytes can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::shared_ptr<Mesh> mesh = lower.ends_with(".obj") ? LoadObj(text, path) : LoadJson(text, path);
  if (mesh && mesh->name().empty()) {
    size_t slash = path.find_last_of('/');
    // A mesh without a name of its own is called after its file: "Meshes/Ramp.obj" gives "Ramp".
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    mesh->SetName(base.substr(0, base.find_last_of('.')));
  }
  return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadJson(std::string_view text, const std::string& context) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(Str("Mesh ", context, ": not a JSON object; mesh not loaded"));
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  // A missing key counts as success with no values, which is what makes the arrays optional. False
  // means a wrong type or a length that is not a multiple of stride. The output is cleared first
  // because f is reused for each array.
  auto floats = [&](const char* key, size_t stride, std::vector<float>& out) -> bool {
    out.clear();
    if (!j.contains(key)) return true;
    const auto& a = j[key];
    if (!a.is_array() || a.size() % stride != 0) return false;
    for (const auto& v : a) {
      if (!v.is_number()) return false;
      out.push_back(v.get<float>());
    }
    return true;
  };
  std::vector<float> f;
  if (!floats("vertices", 3, f)) {
    Log::Error(Str("Mesh ", context, ": \"vertices\" must be a flat array of x,y,z numbers"));
    return nullptr;
  }
  std::vector<Vector3> v;
  for (size_t i = 0; i < f.size(); i += 3) v.push_back({f[i], f[i + 1], f[i + 2]});
  mesh->SetVertices(std::move(v));
  if (!floats("normals", 3, f)) {
    Log::Error(Str("Mesh ", context, ": \"normals\" must be a flat array of x,y,z numbers"));
    return nullptr;
  }
  std::vector<Vector3> n;
  for (size_t i = 0; i < f.size(); i += 3) n.push_back({f[i], f[i + 1], f[i + 2]});
  mesh->SetNormals(std::move(n));
  if (!floats("uv", 2, f)) {
    Log::Error(Str("Mesh ", context, ": \"uv\" must be a flat array of u,v numbers"));
    return nullptr;
  }
  std::vector<Vector2> t;
  for (size_t i = 0; i < f.size(); i += 2) t.push_back({f[i], f[i + 1]});
  mesh->SetUVs(std::move(t));
  if (!floats("colors", 4, f)) {
    Log::Error(Str("Mesh ", context, ": \"colors\" must be a flat array of r,g,b,a numbers"));
    return nullptr;
  }
  std::vector<Color> c;
  for (size_t i = 0; i < f.size(); i += 4) c.push_back({f[i], f[i + 1], f[i + 2], f[i + 3]});
  mesh->SetColors(std::move(c));

  auto indexList = [&](const nlohmann::json& a, std::vector<std::uint32_t>& out) -> bool {
    if (!a.is_array()) return false;
    for (const auto& x : a) {
      if (!x.is_number_integer() || x.get<long long>() < 0) return false;
      out.push_back(static_cast<std::uint32_t>(x.get<long long>()));
    }
    return true;
  };
  // When both keys are present, "submeshes" wins and "triangles" is not read. An empty inner array
  // still makes a sub-mesh, so later ones keep their material index.
  if (j.contains("submeshes")) {
    const auto& subs = j["submeshes"];
    if (!subs.is_array()) {
      Log::Error(Str("Mesh ", context, ": \"submeshes\" must be an array of index arrays"));
      return nullptr;
    }
    for (size_t s = 0; s < subs.size(); ++s) {
      std::vector<std::uint32_t> tris;
      if (!indexList(subs[s], tris)) {
        Log::Error(Str("Mesh ", context, ": sub-mesh ", s, " must be an array of non-negative integers"));
        return nullptr;
      }
      mesh->SetTriangles(tris, static_cast<int>(s));
    }
  } else if (j.contains("triangles")) {
    std::vector<std::uint32_t> tris;
    if (!indexList(j["triangles"], tris)) {
      Log::Error(Str("Mesh ", context, ": \"triangles\" must be an array of non-negative integers"));
      return nullptr;
    }
    mesh->SetTriangles(std::move(tris));
  }
  if (j.contains("name") && j["name"].is_string()) mesh->SetName(j["name"].get<std::string>());
  // Must come before the twin is set: Finish may compute normals, which bumps the version and
  // would hide a twin set earlier.
  mesh = Finish(mesh, context);
  // "coarser": the resource path of the same shape with fewer triangles (see SetCoarser).
  if (mesh && j.contains("coarser")) {
    const auto& c = j["coarser"];
    std::shared_ptr<Mesh> coarse = c.is_string() ? Resources::Load<Mesh>(c.get<std::string>()) : nullptr;
    if (coarse && coarse->subMeshCount() == mesh->subMeshCount()) mesh->SetCoarser(std::move(coarse));
    else
      Log::Warning(Str("Mesh ", context, ": \"coarser\" (", c.dump(),
                       ") is not a mesh with as many sub-meshes; drawn without a coarser twin"));
  }
  return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadObj(std::string_view text, const std::string& context) {
  std::vector<Vector3> pos, nrm;
  std::vector<Vector2> tex;
  std::vector<Vector3> outV, outN;
  std::vector<Vector2> outT;
  std::vector<std::uint32_t> tris;
  // Maps each distinct position/uv/normal triple to one output vertex, since OBJ indexes the three
  // separately and a mesh has a single index. Corners that agree in all three share a vertex; a
  // cube with flat normals turns 8 positions into 24 vertices.
  std::map<std::tuple<int, int, int>, std::uint32_t> cache;
  bool anyNormal = false, anyUv = false;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  // OBJ indices count from 1, and negative ones back from the latest entry. With 8 entries read, 3
  // becomes 2 and -1 becomes 7; 0, meaning not given, becomes -1.
  auto resolve = [](int i, size_t count) -> int { return i > 0 ? i - 1 : (i < 0 ? static_cast<int>(count) + i : -1); };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      Vector3 p;
      ls >> p.x >> p.y >> p.z;
      pos.push_back(p);
    } else if (tag == "vn") {
      Vector3 p;
      ls >> p.x >> p.y >> p.z;
      nrm.push_back(p);
    } else if (tag == "vt") {
      Vector2 p;
      ls >> p.x >> p.y;
      tex.push_back(p);
    } else if (tag == "f") {
      std::vector<std::uint32_t> poly;
      std::string corner;
      while (ls >> corner) {
        int vi = 0, ti = 0, ni = 0;
        const char* s = corner.c_str();
        char* end = nullptr;
        // Accepts "5", "5/2", "5//3" and "5/2/3". For "5//3" the uv stays 0 and end is set on the
        // second slash, so that the normal is still found.
        vi = static_cast<int>(std::strtol(s, &end, 10));
        if (*end == '/') {
          s = end + 1;
          if (*s != '/') ti = static_cast<int>(std::strtol(s, &end, 10));
          else end = const_cast<char*>(s);
          if (*end == '/') ni = static_cast<int>(std::strtol(end + 1, &end, 10));
        }
        int v = resolve(vi, pos.size()), t = resolve(ti, tex.size()), n = resolve(ni, nrm.size());
        if (v < 0 || v >= static_cast<int>(pos.size()) || t >= static_cast<int>(tex.size()) ||
            n >= static_cast<int>(nrm.size())) {
          Log::Error(Str("Mesh ", context, ": line ", lineNo, " refers to a missing vertex; mesh not loaded"));
          return nullptr;
        }
        auto key = std::make_tuple(v, t, n);
        auto it = cache.find(key);
        if (it == cache.end()) {
          it = cache.emplace(key, static_cast<std::uint32_t>(outV.size())).first;
          outV.push_back(pos[v]);
          // Placeholders keep the three output arrays equally long when only some corners have a
          // uv or normal. If no corner has one, that array is left out of the mesh below.
          outT.push_back(t >= 0 ? tex[t] : Vector2());
          outN.push_back(n >= 0 ? nrm[n] : Vector3());
          anyUv |= t >= 0;
          anyNormal |= n >= 0;
        }
        poly.push_back(it->second);
      }
      if (poly.size() < 3) {
        Log::Warning(Str("Mesh ", context, ": line ", lineNo, " has a face with fewer than 3 corners; skipped"));
        continue;
      }
      // Fans the polygon around its first corner: five corners give 0 1 2, 0 2 3 and 0 3 4. This
      // suits convex faces and keeps the file's winding.
      for (size_t i = 1; i + 1 < poly.size(); ++i) {
        tris.push_back(poly[0]);
        tris.push_back(poly[i]);
        tris.push_back(poly[i + 1]);
      }
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(outV));
  if (anyUv) mesh->SetUVs(std::move(outT));
  if (anyNormal) mesh->SetNormals(std::move(outN));
  mesh->SetTriangles(std::move(tris));
  return Finish(mesh, context);
}

std::string Mesh::ToJson() const {
  nlohmann::json j;
  j["name"] = meshName;
  auto& v = j["vertices"] = nlohmann::json::array();
  for (const Vector3& p : verts) v.insert(v.end(), {p.x, p.y, p.z});
  if (!norms.empty()) {
    auto& n = j["normals"] = nlohmann::json::array();
    for (const Vector3& p : norms) n.insert(n.end(), {p.x, p.y, p.z});
  }
  if (!uvs.empty()) {
    auto& t = j["uv"] = nlohmann::json::array();
    for (const Vector2& p : uvs) t.insert(t.end(), {p.x, p.y});
  }
  if (!cols.empty()) {
    auto& c = j["colors"] = nlohmann::json::array();
    for (const Color& p : cols) c.insert(c.end(), {p.r, p.g, p.b, p.a});
  }
  // Written as sub-meshes even when there is just one, so the ranges survive a round trip through
  // LoadJson. The coarser twin is not written.
  auto& s = j["submeshes"] = nlohmann::json::array();
  for (int i = 0; i < subMeshCount(); ++i) s.push_back(GetTriangles(i));
  return j.dump();
}

namespace {
// The constant exists only so that its initialiser runs at start-up and registers the loader.
const bool registered = [] {
  Resources::RegisterLoader<Mesh>({".obj", ".mesh.json"}, [](const std::string& file) { return Mesh::LoadFromFile(file); });
  return true;
}();
}  // namespace

}  // namespace engine
