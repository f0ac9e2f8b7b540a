// Material: which shader draws a surface and its named properties.
//   "_BaseColor"  colour with alpha (Lit, Unlit, Transparent)
//   "_BaseMap"    optional texture ("_MainTex" is the same slot), with offset and scale
//   Sky shader:   "_TopColor", "_HorizonColor", "_BottomColor" (vertical gradient),
//                 "_Exponent" (gradient sharpness), "_BaseMap" (optional panorama, tinted
//                 by "_BaseColor").
// Render queue: opaque (2000) draws first, then transparent (3000) back to front. A Lit or
// Unlit material whose base alpha is below 1 draws in the transparent queue, so fading an
// object out by its alpha works on any material.
//
// A data asset: assets/resources/Materials/Ground.json holds
//   {"type": "Material", "fields": {"shader": 0, "baseColor": [0.4, 0.6, 0.3, 1],
//    "baseMap": "Textures/Grid", "textureScale": [20, 20]}}
// shader: 0 Lit, 1 Unlit, 2 Transparent, 3 Sky (with "topColor", "horizonColor",
// "bottomColor", "exponent").
// "uvSpace": 0 the mesh's uvs; 1 world metres projected along the surface's main axis
// (top faces by x and z, sides by z and y or x and y), so a texture keeps its size on boxes
// stretched to any length; "textureScale" is then repeats per metre.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DataAsset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Transparent, Sky };
enum class UvSpace { Mesh, World };

class Material : public DataAsset {
 public:
  ENGINE_DATA_ASSET(Material)
  void Reflect(FieldVisitor& v) override;

  static constexpr int kQueueOpaque = 2000;
  static constexpr int kQueueTransparent = 3000;

  Material() = default;
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  explicit Material(ShaderKind shader, const Color& baseColor = Color::white());
  static std::shared_ptr<Material> Create(ShaderKind shader, const Color& baseColor = Color::white());
  // A sky material with a vertical gradient.
  static std::shared_ptr<Material> CreateSky(const Color& top, const Color& horizon, const Color& bottom);
  // An independent copy (renderers hand these out as per-object instances).
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  const std::string& name() const { return materialName; }
  void SetName(std::string n) { materialName = std::move(n); }
  ShaderKind shader() const { return shaderKind; }
  void SetShader(ShaderKind s) { shaderKind = s; Changed(); }

  // Grows with every change of what the material draws (shader, colours, floats, textures,
  // their offset and scale, the queue): the renderer compares it to keep merged copies.
  std::uint64_t version() const { return changes; }

  // "_BaseColor".
  const Color& color() const { return baseColor; }
  void SetColor(const Color& c) { SetColor("_BaseColor", c); }
  void SetColor(std::string_view property, const Color& c);
  // Unknown properties answer white for "_BaseColor" and black otherwise.
  Color GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;

  void SetFloat(std::string_view property, float v);
  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  bool HasFloat(std::string_view property) const;

  // "_MainTex" and "_BaseMap" name the same texture.
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  const std::shared_ptr<Texture>& mainTexture() const { return baseMap; }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_BaseMap", std::move(t)); }
  Vector2 mainTextureOffset() const { return texOffset; }
  void SetMainTextureOffset(Vector2 v) { texOffset = v; Changed(); }
  Vector2 mainTextureScale() const { return texScale; }
  void SetMainTextureScale(Vector2 v) { texScale = v; Changed(); }
  UvSpace uvSpace() const { return uvs; }
  void SetUvSpace(UvSpace s) { uvs = s; Changed(); }
  void SetTextureOffset(std::string_view property, Vector2 v);
  void SetTextureScale(std::string_view property, Vector2 v);
  Vector2 GetTextureOffset(std::string_view property) const;
  Vector2 GetTextureScale(std::string_view property) const;

  // -1 (the default) takes the queue from the shader.
  int renderQueue() const;
  void SetRenderQueue(int queue) { queueOverride = queue; Changed(); }
  // Drawn blended, after the opaque queue, sorted back to front.
  bool isTransparent() const;

 private:
  static std::string Canonical(std::string_view property);
  void Changed() { changes = ++changeCounter; }
  static inline std::uint64_t changeCounter = 0;

  std::string materialName;
  ShaderKind shaderKind = ShaderKind::Lit;
  std::map<std::string, Color, std::less<>> colors{{"_BaseColor", Color::white()}};
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
  Vector2 texOffset = Vector2::zero();
  Vector2 texScale = Vector2::one();
  UvSpace uvs = UvSpace::Mesh;
  int queueOverride = -1;
  // Kept beside the maps: the renderer reads them for every draw.
  Color baseColor = Color::white();
  std::shared_ptr<Texture> baseMap;
  // Unique across materials, so that a copy never repeats its original's version.
  std::uint64_t changes = ++changeCounter;
};

}  // namespace engine
