/*
 * Holds a material's colours, floats and textures in maps keyed by property name, and derives its
 * render queue from the shader kind and colour. Colour and texture names pass through Canonical,
 * so old and new names reach the same entry; float names are used as given. The base colour and
 * base map are also kept in members of their own, which SetColor and SetTexture update together
 * with the maps. Changes to those values should therefore go through the setters, which also call
 * Changed().
 */
#include "engine/render/Material.h"

namespace engine {

// The base class is default-constructed, not copied, so none of its state carries over. Textures
// are shared with the source, not duplicated. A new member must be added to this list or copies
// will lose it.
Material::Material(const Material& other)
    : DataAsset(), materialName(other.materialName), shaderKind(other.shaderKind), colors(other.colors),
      floats(other.floats), textures(other.textures), texOffset(other.texOffset), texScale(other.texScale),
      uvs(other.uvs), queueOverride(other.queueOverride), baseColor(other.baseColor), baseMap(other.baseMap) {}

// Serves reading and writing alike: values go into locals, the visitor sees or replaces them, and
// the setters put them back so that the maps and the separate base members agree.
void Material::Reflect(FieldVisitor& v) {
  Color base = color();
  std::shared_ptr<Texture> map = mainTexture();
  v("name", materialName);
  v("shader", shaderKind);
  v("baseColor", base);
  v("baseMap", map);
  v("textureOffset", texOffset);
  v("textureScale", texScale);
  v("uvSpace", uvs);
  v("renderQueue", queueOverride);
  SetColor("_BaseColor", base);
  SetMainTexture(map);
  // When reading, the sky fields are visited whatever the shader, but they are stored only if the
  // kind, already visited above, is Sky.
  if (shaderKind == ShaderKind::Sky || v.IsReading()) {
    Color top = HasColor("_TopColor") ? GetColor("_TopColor") : Color(0.24f, 0.45f, 0.78f);
    Color horizon = HasColor("_HorizonColor") ? GetColor("_HorizonColor") : Color(0.75f, 0.85f, 0.95f);
    Color bottom = HasColor("_BottomColor") ? GetColor("_BottomColor") : Color(0.45f, 0.45f, 0.48f);
    float exponent = GetFloat("_Exponent", 1.0f);
    v("topColor", top);
    v("horizonColor", horizon);
    v("bottomColor", bottom);
    v("exponent", exponent);
    if (shaderKind == ShaderKind::Sky) {
      SetColor("_TopColor", top);
      SetColor("_HorizonColor", horizon);
      SetColor("_BottomColor", bottom);
      SetFloat("_Exponent", exponent);
    }
  }
}

Material::Material(ShaderKind shader, const Color& color) : shaderKind(shader) { SetColor("_BaseColor", color); }

std::shared_ptr<Material> Material::Create(ShaderKind shader, const Color& baseColor) {
  return std::make_shared<Material>(shader, baseColor);
}

std::shared_ptr<Material> Material::CreateSky(const Color& top, const Color& horizon, const Color& bottom) {
  auto m = std::make_shared<Material>(ShaderKind::Sky);
  m->SetName("Sky");
  m->SetColor("_TopColor", top);
  m->SetColor("_HorizonColor", horizon);
  m->SetColor("_BottomColor", bottom);
  m->SetFloat("_Exponent", 1.0f);
  return m;
}

std::string Material::Canonical(std::string_view property) {
  // Older content names the base texture and colour after the built-in pipeline.
  if (property == "_MainTex") return "_BaseMap";
  if (property == "_Color") return "_BaseColor";
  return std::string(property);
}

void Material::SetColor(std::string_view property, const Color& c) {
  std::string key = Canonical(property);
  // Must come before the next line, which moves key away.
  if (key == "_BaseColor") baseColor = c;
  colors[std::move(key)] = c;
  Changed();
}

Color Material::GetColor(std::string_view property) const {
  auto it = colors.find(Canonical(property));
  if (it != colors.end()) return it->second;
  // An unset base colour is white, which leaves a texture unchanged when multiplied; other unset
  // colours are black.
  return Canonical(property) == "_BaseColor" ? Color::white() : Color::black();
}

bool Material::HasColor(std::string_view property) const { return colors.contains(Canonical(property)); }

void Material::SetFloat(std::string_view property, float v) {
  floats[std::string(property)] = v;
  Changed();
}

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = floats.find(property);
  return it != floats.end() ? it->second : fallback;
}

bool Material::HasFloat(std::string_view property) const { return floats.contains(property); }

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  std::string key = Canonical(property);
  // Copies the pointer first, because the next line moves texture into the map.
  if (key == "_BaseMap") baseMap = texture;
  textures[std::move(key)] = std::move(texture);
  Changed();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = textures.find(Canonical(property));
  return it != textures.end() ? it->second : nullptr;
}

// Only the base map has a transform; other slots keep the identity.
void Material::SetTextureOffset(std::string_view property, Vector2 v) {
  if (Canonical(property) == "_BaseMap") SetMainTextureOffset(v);
}
void Material::SetTextureScale(std::string_view property, Vector2 v) {
  if (Canonical(property) == "_BaseMap") SetMainTextureScale(v);
}
Vector2 Material::GetTextureOffset(std::string_view property) const {
  return Canonical(property) == "_BaseMap" ? texOffset : Vector2::zero();
}
Vector2 Material::GetTextureScale(std::string_view property) const {
  return Canonical(property) == "_BaseMap" ? texScale : Vector2::one();
}

int Material::renderQueue() const {
  if (queueOverride >= 0) return queueOverride;
  if (shaderKind == ShaderKind::Transparent) return kQueueTransparent;
  if (shaderKind != ShaderKind::Sky && color().a < 0.999f) return kQueueTransparent;
  return kQueueOpaque;
}

// Judged by queue, not shader: an override of 3000 makes any material count as transparent, and
// one of 2000 makes even a Transparent shader count as opaque.
bool Material::isTransparent() const { return renderQueue() >= 2500; }

}  // namespace engine

namespace engine {
ENGINE_REGISTER_DATA_ASSET(Material)
}  // namespace engine
