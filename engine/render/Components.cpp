// Camera, Light, MeshFilter, MeshRenderer and TextMesh: the scene side of rendering. None
// of this touches GL; the RenderSystem reads the lists kept here.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

// One list per component type, created on first use, holding pointers it does not own. Items stand
// in the order they were enabled, so one that is disabled and enabled again moves to the back. A
// loop over the list must not enable or disable items of that type, since that invalidates its
// iterators.
template <class T>
std::vector<T*>& ListOf() {
  static std::vector<T*> list;
  return list;
}

template <class T>
void AddTo(T* item) {
  auto& list = ListOf<T>();
  // The search keeps a second OnEnable from listing an item twice, which would make it appear
  // twice to every reader.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(T* item) {
  auto& list = ListOf<T>();
  // Keeps the order of the rest and does nothing for an absent item, so the destructor can call it
  // again after OnDisable.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// --- Camera

Camera::~Camera() { RemoveFrom(this); }
void Camera::OnEnable() { AddTo(this); }
void Camera::OnDisable() { RemoveFrom(this); }
const std::vector<Camera*>& Camera::allCameras() { return ListOf<Camera>(); }

// The tag wins over list order and is tested without looking at the target; only the fallback
// skips cameras that have one.
Camera* Camera::main() {
  for (Camera* c : ListOf<Camera>())
    if (c->CompareTag("MainCamera")) return c;
  // A preview camera drawing into a texture is never the player's view.
  for (Camera* c : ListOf<Camera>())
    if (!c->targetTexture()) return c;
  return nullptr;
}

float Camera::aspect() const {
  // The lower limit of 1 avoids a division by zero for a height of 0. A 512 x 256 target gives 2.
  if (target) return static_cast<float>(target->width()) / static_cast<float>(std::max(1, target->height()));
  return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

Matrix4x4 Camera::projectionMatrix() const { return Matrix4x4::Perspective(fov, aspect(), nearPlane, farPlane); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The camera's pose without scale, inverted.
  Transform* t = transform();
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
  // Points level with the camera have w near 0; the small substitute keeps the division finite.
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  // Maps -1..1 to 0..1, so the middle of the view is 0.5. z is the distance along the camera's
  // forward axis, not a depth-buffer value, and is negative behind the camera.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

Vector3 Camera::ScreenPointToDirection(const Vector3& screen) const {
  // tanHalf is half the view's height at distance 1. With a 60 degree fov on a 1920 x 1080 screen
  // and no target, pixel (1920, 540) gives nx = 1, ny = 0 and local (0.577 * 1.778, 0, 1), about
  // (1.026, 0, 1). screen.z is not used.
  float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  float nx = screen.x / std::max(1, Screen::width()) * 2.0f - 1.0f;
  float ny = screen.y / std::max(1, Screen::height()) * 2.0f - 1.0f;
  Vector3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.0f);
  return (transform()->rotation() * local).normalized();
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  float nx = screen.x / std::max(1, Screen::width()) * 2.0f - 1.0f;
  float ny = screen.y / std::max(1, Screen::height()) * 2.0f - 1.0f;
  // The same ray, left unnormalized and scaled by screen.z, so z counts along forward and not
  // along the ray: the pixel above at z = 10 gives (10.26, 0, 10). At z = 0 every pixel gives the
  // camera's position.
  Vector3 local(nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z);
  return transform()->position() + transform()->rotation() * local;
}

// --- Light

Light::~Light() { RemoveFrom(this); }
void Light::OnEnable() { AddTo(this); }
void Light::OnDisable() { RemoveFrom(this); }
const std::vector<Light*>& Light::allLights() { return ListOf<Light>(); }
// The light at the front is the one enabled longest without a break.
Light* Light::sun() { return ListOf<Light>().empty() ? nullptr : ListOf<Light>().front(); }

// --- MeshFilter

void MeshFilter::Reflect(FieldVisitor& v) {
  // Kept to detect a change: reading the same name again leaves the current mesh alone, including
  // a private copy made by mesh().
  std::string before = meshName;
  v("meshName", meshName);
  if (v.IsReading() && meshName != before && !meshName.empty()) {
    if (auto builtin = BuiltinMeshes::Get(meshName)) {
      meshData = builtin;
      ownsMesh = false;
    }
  }
  // A mesh asset by resource path; built-in meshes are written by name only.
  if (v.IsReading() || (meshData && !meshData->resourcePath().empty())) {
    std::shared_ptr<Mesh> asset = meshData && !meshData->resourcePath().empty() ? meshData : nullptr;
    v("mesh", asset);
    // Comes after the name, so an asset that was read replaces the built-in mesh. A null one
    // leaves the mesh as it is.
    if (asset && asset != meshData) {
      meshData = asset;
      ownsMesh = false;
    }
  }
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  // Copies on first use, so that edits do not reach other users of a shared or cached mesh.
  // Without any mesh the caller gets an empty one to fill.
  if (!ownsMesh) {
    meshData = meshData ? std::make_shared<Mesh>(*meshData) : std::make_shared<Mesh>();
    ownsMesh = true;
  }
  return meshData;
}

bool MeshFilter::SetBuiltin(std::string_view name) {
  auto m = BuiltinMeshes::Get(name);
  if (!m) return false;
  meshData = m;
  meshName = std::string(name);
  ownsMesh = false;
  return true;
}

// --- MeshRenderer

MeshRenderer::~MeshRenderer() { RemoveFrom(this); }
void MeshRenderer::OnEnable() { AddTo(this); }
void MeshRenderer::OnDisable() { RemoveFrom(this); }
const std::vector<MeshRenderer*>& MeshRenderer::allRenderers() { return ListOf<MeshRenderer>(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materialList.empty()) materialList.push_back(std::move(m));
  else materialList[0] = std::move(m);
  // Makes the next materials() call clone again; otherwise a caller would edit the shared material
  // just set.
  instanced = false;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  if (!instanced) {
    for (auto& m : materialList) m = m ? m->Clone() : Material::Create(ShaderKind::Lit);
    instanced = true;
  }
  return materialList;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (materialList.empty()) materialList.push_back(Material::Create(ShaderKind::Lit));
  return materials()[0];
}

Mesh* MeshRenderer::meshOf() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* mesh = meshOf();
  const Matrix4x4& m = transform()->localToWorldMatrix();
  if (!mesh || mesh->vertexCount() == 0) return Bounds(m.GetPosition(), Vector3::zero());
  const Bounds& b = mesh->bounds();
  Vector3 c = m.MultiplyPoint3x4(b.center);
  // Extents of a transformed box: |M| * e.
  Vector3 e;
  // Absolute values add up the reach of each axis, whatever its sign. A unit cube turned 45
  // degrees about Y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x and z, a box that still encloses
  // it.
  for (int r = 0; r < 3; ++r)
    e[r] = std::abs(m(r, 0)) * b.extents.x + std::abs(m(r, 1)) * b.extents.y + std::abs(m(r, 2)) * b.extents.z;
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

MeshRenderer* AddPrimitive(GameObject* object, PrimitiveType type, const Color& color) {
  auto* filter = object->GetComponent<MeshFilter>();
  if (!filter) filter = object->AddComponent<MeshFilter>();
  filter->SetBuiltin(type);
  auto* renderer = object->GetComponent<MeshRenderer>();
  if (!renderer) renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(Material::Create(ShaderKind::Lit, color));
  return renderer;
}

// --- TextMesh

TextMesh::~TextMesh() { RemoveFrom(this); }
void TextMesh::OnEnable() { AddTo(this); }
void TextMesh::OnDisable() { RemoveFrom(this); }
const std::vector<TextMesh*>& TextMesh::allTexts() { return ListOf<TextMesh>(); }

Vector2 TextMesh::preferredSize() const {
  auto font = Font::Default(64.0f, isBold);
  if (!font) return Vector2::zero();
  Vector2 px = font->Measure(label);
  // Measured at a fixed 64 and scaled so that one line height becomes size: with a line height of
  // 80, a width of 160 and a size of 0.5, the result is 1 wide.
  return px * (size / font->lineHeight());
}

ENGINE_REGISTER_COMPONENT(Camera)
ENGINE_REGISTER_COMPONENT(Light)
ENGINE_REGISTER_COMPONENT(MeshFilter)
ENGINE_REGISTER_COMPONENT(MeshRenderer)
ENGINE_REGISTER_COMPONENT(TextMesh)

}  // namespace engine
