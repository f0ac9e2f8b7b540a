// Layers and layer masks: 32 named layers (an object's layer is its GameObject::layer()),
// and masks of layers as bits, which every physics query takes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class FieldVisitor;

struct LayerMask {
  static constexpr int kLayerCount = 32;
  // Built-in layers; the others are free for the game to name.
  static constexpr int kDefault = 0;
  static constexpr int kTransparentFX = 1;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;

  int value = 0;  // bit n set: layer n is in the mask

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (static_cast<uint32_t>(value) >> layer & 1u) != 0;
  }

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer or one out of range.
  static std::string LayerToName(int layer);
  // Names a layer (0 to 31); an empty name clears it. Out of range is logged and ignored.
  static void SetLayerName(int layer, std::string name);
  // Mask of the named layers; unknown names are skipped (logged once per call).
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
  }

  void Reflect(FieldVisitor& v);
};

// Every layer but "Ignore Raycast": what queries use when given no mask.
inline constexpr int kDefaultRaycastLayers = ~(1 << LayerMask::kIgnoreRaycast);
inline constexpr int kAllLayers = ~0;

}  // namespace engine
