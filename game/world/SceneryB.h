// SceneryB: a chunk of a world's dressing (trees, rocks, fences, houses, mesas, icebergs,
// buildings, clouds, hills on the horizon), written by the level tool as a list of items
// and built at load into one merged mesh with a sub-mesh per material, so the whole chunk
// draws in a call or two and is culled as one box. The items get no colliders and no
// navigation sources: the level tool keeps them well away from the road.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {
class Mesh;
class MeshCombiner;
}

namespace game {

// One piece of scenery: `kind` names its model ("Tree", "Pine", "Bush", "Rock", "Fence",
// "House", "Windmill", "Hill", "Mesa", "Cactus", "Iceberg", "Igloo", "Mountain", "Building",
// "Tower", "Cloud"); `position` is the middle of its base, `size` its width, height and depth.
struct SceneryItemB {
  std::string kind;
  engine::Vector3 position;
  float yaw = 0;
  engine::Vector3 size = engine::Vector3::one();
  engine::Color color = engine::Color::white();
  void Reflect(engine::FieldVisitor& v) {
    v("kind", kind);
    v("position", position);
    v("yaw", yaw);
    v("size", size);
    v("color", color);
  }
};

class SceneryB : public engine::Component {
 public:
  ENGINE_COMPONENT(SceneryB)
  void Reflect(engine::FieldVisitor& v) override {
    v("items", items);
    v("materials", materials);
  }

  std::vector<SceneryItemB> items;
  // Slot 0: everything (tinted by vertex colours); slot 1: building fronts.
  std::vector<std::shared_ptr<engine::Material>> materials;

  // Adds the model of `item` to `into`; false (with a log line) for an unknown kind.
  static bool AddModel(const SceneryItemB& item, engine::MeshCombiner& into);
  // The merged mesh of `items` (in the chunk's own space).
  static std::shared_ptr<engine::Mesh> Build(const std::vector<SceneryItemB>& items);

  void Awake() override;
};

}  // namespace game
