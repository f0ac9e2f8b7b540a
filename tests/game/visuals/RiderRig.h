// Shared by the visual and camera tests: records pointing at the shipped model templates,
// and a rig holder set up as the rider's template sets it up.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "game/data/ShopData.h"
#include "game/rider/BikeRotator.h"
#include "game/rider/BikerGraphic.h"

namespace visuals_test {

inline std::shared_ptr<game::SkinDataB> Skin(const std::string& name) {
  auto skin = std::make_shared<game::SkinDataB>();
  skin->ID = "skin_" + name;
  skin->Model = engine::Resources::Load<engine::Prefab>("Prefabs/Characters/" + name);
  EXPECT_TRUE(skin->Model) << name;
  return skin;
}

inline std::shared_ptr<game::BikeData> Bike(const std::string& name) {
  auto bike = std::make_shared<game::BikeData>();
  bike->ID = "bike_" + name;
  bike->Model = engine::Resources::Load<engine::Prefab>("Prefabs/Bikes/" + name);
  EXPECT_TRUE(bike->Model) << name;
  return bike;
}

// The holder with the rotator that leans the whole rig into turns and onto its side at death.
inline game::BikerGraphic* MakeHolder(const std::string& name, engine::Transform* parent = nullptr) {
  engine::GameObject* go = engine::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  auto* lean = go->AddComponent<game::BikeRotator>();
  lean->Axis = game::Vector3Axis::Z;
  lean->rotateSpeed = 6.0f;
  lean->maxAngle = 18.0f;
  lean->reverse = true;
  lean->dieAngle = 80.0f;
  return go->AddComponent<game::BikerGraphic>();
}

}  // namespace visuals_test
