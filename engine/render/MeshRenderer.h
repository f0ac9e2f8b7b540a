// MeshFilter holds the mesh of an object; MeshRenderer draws it with its Transform's
// matrix, one material per sub-mesh (the last material repeats when there are fewer).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Bounds.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  ENGINE_COMPONENT(MeshFilter)
  // "meshName": a built-in mesh ("Cube"); "mesh": a mesh asset by resource path.
  void Reflect(FieldVisitor& v) override;

  const std::shared_ptr<Mesh>& sharedMesh() const { return meshData; }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { meshData = std::move(m); }
  // The mesh, made unique to this filter on first call (safe to edit).
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> m) { SetSharedMesh(std::move(m)); ownsMesh = true; }
  // A built-in mesh by type or name; an unknown name logs and leaves the mesh unchanged.
  void SetBuiltin(PrimitiveType type) { meshData = BuiltinMeshes::Get(type); meshName = BuiltinMeshes::Name(type); }
  bool SetBuiltin(std::string_view name);

 private:
  std::shared_ptr<Mesh> meshData;
  std::string meshName;
  bool ownsMesh = false;
};

enum class ShadowCastingMode { Off = 0, On = 1, ShadowsOnly = 3 };

class MeshRenderer : public Component {
 public:
  ENGINE_COMPONENT(MeshRenderer)
  ~MeshRenderer() override;
  void Reflect(FieldVisitor& v) override {
    v("materials", materialList);
    v("shadowCastingMode", castMode);
    v("receiveShadows", receive);
  }

  // Enabled renderers on active objects, in creation order.
  static const std::vector<MeshRenderer*>& allRenderers();

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materialList; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materialList = std::move(m); instanced = false; }
  std::shared_ptr<Material> sharedMaterial() const { return materialList.empty() ? nullptr : materialList[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // Per-renderer copies of the materials, made on first call: changing them (colour,
  // alpha) affects this renderer only.
  const std::vector<std::shared_ptr<Material>>& materials();
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

  ShadowCastingMode shadowCastingMode() const { return castMode; }
  void SetShadowCastingMode(ShadowCastingMode m) { castMode = m; }
  bool receiveShadows() const { return receive; }
  void SetReceiveShadows(bool r) { receive = r; }

  // World-space box around the mesh (empty at the object's position without a mesh).
  Bounds bounds() const;
  // The sibling MeshFilter's mesh, or null.
  Mesh* meshOf() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> materialList;
  bool instanced = false;
  ShadowCastingMode castMode = ShadowCastingMode::On;
  bool receive = true;
};

// Fills a renderer with a built-in mesh and a lit material of `color`: the usual way code
// builds a primitive object. Returns the renderer.
MeshRenderer* AddPrimitive(GameObject* object, PrimitiveType type, const Color& color = Color::white());

}  // namespace engine
