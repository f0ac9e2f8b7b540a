/*
 * Keeps one process-wide table of layer names and turns names into layer numbers, and sets of
 * names into bit masks. An empty entry means an unnamed layer. Lookups see a rename through
 * SetLayerName at once, but masks already computed stay as they are.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[LayerMask::kDefault] = "Default";
    n[LayerMask::kTransparentFX] = "TransparentFX";
    n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
    n[LayerMask::kWater] = "Water";
    n[LayerMask::kUI] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would match the first of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error(Str("LayerMask: layer ", layer, " cannot be named '", name, "'; layers are 0 to 31"));
    return;
  }
  Names()[layer] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning(Str("LayerMask: no layer is named '", name, "'; name it with LayerMask::SetLayerName first"));
      continue;
    }
    // The unsigned 1u keeps the shift into bit 31 well defined; layer 3 adds 8, and a repeated
    // name changes nothing.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
