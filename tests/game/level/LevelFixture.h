// A small headless world for the level objects: physics, tweens, the real rider template and
// helpers to place boxes and the level templates.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid (a data folder per test process)

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/tween/TweenSystem.h"
#include "game/rider/Biker.h"
#include "orvextension/RecylableObject.h"

namespace game::testing {

// The rider's origin at rest on a slab whose top is at 0.25 (his capsule reaches 0.15 below it).
inline constexpr float kRestOnSlab = 0.10f;

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    engine::DataFolder::Set(::testing::TempDir() + "level_objects-" + std::to_string(getpid()));
    // Other tests of this binary point the resources at their fixtures.
    engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    engine::TweenSystem::Install(*eng);
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* go = engine::Instantiate(prefab, {0, 5, 0}, engine::Quaternion::identity());
    ASSERT_NE(go, nullptr);
    rider = go->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    rider->SetIsActivated(true);
  }
  void TearDown() override {
    eng.reset();
    engine::Log::SetConsoleEnabled(true);
  }

  // A static box on the ground layer; `trigger` makes it a volume.
  engine::GameObject* Box(const std::string& name, engine::Vector3 center, engine::Vector3 size, bool trigger = false) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(center);
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return go;
  }
  engine::GameObject* Spawn(const std::string& level, engine::Vector3 at) {
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Level/" + level);
    EXPECT_NE(prefab, nullptr) << level;
    if (!prefab) return nullptr;
    return engine::Instantiate(prefab, at, engine::Quaternion::identity());
  }
  // Drops the rider from `height` above a point and lets the frames run.
  void DropRider(engine::Vector3 at, int frames) {
    rider->SetPosition(at, engine::Quaternion::identity());
    eng->RunFrames(frames);
  }
  // Active pooled copies of an effect template (the template itself is never in the scene).
  static int ActiveEffects(const std::string& name) {
    int n = 0;
    for (auto* r : engine::GameObject::FindObjectsOfType<OrvExtension::RecylableObject>())
      if (r->PoolName() == name) ++n;
    return n;
  }
  engine::Vector3 Pos() const { return rider->transform()->position(); }

  std::unique_ptr<engine::Engine> eng;
  Biker* rider = nullptr;
};

}  // namespace game::testing
