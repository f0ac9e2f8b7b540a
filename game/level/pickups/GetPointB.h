// Gift pickups: riding through one opens the gift popup with its offer; taking the offer
// there (a watched rewarded ad) grants it. GetBoosterPointB offers a booster and hides while
// a booster of the same ID runs; GetSkinPointB offers a skin, shows its model and hides once
// the skin is owned, wherever it was obtained.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Sprite.h"
#include "game/data/BoosterData.h"
#include "game/data/ShopData.h"
#include "game/world/PlayerTriggerB.h"

namespace game {

class GetPointB : public engine::Component {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    v("main", main);
    v("modelParent", modelParent);
  }

  engine::Ref<engine::GameObject> main;         // the visible pickup; off once taken or no longer offered
  engine::Ref<engine::Transform> modelParent;   // where a preview model goes

  virtual int Price() const = 0;
  virtual std::string ID() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Description() const = 0;
  virtual std::shared_ptr<engine::Sprite> Avatar() const = 0;
  virtual void Init() {}
  virtual void Get() {}

  // Whether the pickup still offers itself (its `main` is on, or it has none).
  bool IsOffered() const;

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 protected:
  void Hide();

 private:
  bool firstEnableDone = false;
};

class GetBoosterPointB : public GetPointB {
 public:
  ENGINE_COMPONENT(GetBoosterPointB)
  void Reflect(engine::FieldVisitor& v) override {
    GetPointB::Reflect(v);
    v("booster", booster);
  }

  std::shared_ptr<BoosterB> booster;

  int Price() const override { return 0; }
  std::string ID() const override { return booster ? booster->ID : std::string(); }
  std::string Name() const override { return booster ? booster->Name : std::string(); }
  std::string Description() const override { return booster ? booster->Description : std::string(); }
  std::shared_ptr<engine::Sprite> Avatar() const override { return booster ? booster->Avatar : nullptr; }
  void Init() override;
  // Uses the booster with the placement "map".
  void Get() override;
  void UpdateState(BoosterB* started, bool value);
};

class GetSkinPointB : public GetPointB {
 public:
  ENGINE_COMPONENT(GetSkinPointB)
  void Reflect(engine::FieldVisitor& v) override {
    GetPointB::Reflect(v);
    v("shopData", shopData);
    v("trigger", trigger);
  }

  std::shared_ptr<ShopDataB> shopData;  // a SkinDataB
  engine::Ref<PlayerTriggerB> trigger;  // authoring only

  int Price() const override { return shopData ? shopData->Price : 0; }
  std::string ID() const override { return shopData ? shopData->ID : std::string(); }
  std::string Name() const override { return shopData ? shopData->Name : std::string(); }
  std::string Description() const override { return shopData ? shopData->Description : std::string(); }
  std::shared_ptr<engine::Sprite> Avatar() const override { return shopData ? shopData->Avatar : nullptr; }
  void Init() override;
  // Owns the skin (which makes it the skin in use) and hides the pickup.
  void Get() override;
  void OwnSkin(const std::string& id);
};

}  // namespace game
