// The shop catalogue: skins and bikes that are locked, unlocked or owned, with exactly one
// item of each list in use. Purchases and changes of look send the "own" and "use_shop_item"
// analytics events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "game/data/BaseData.h"
#include "game/data/ShopEnums.h"

namespace game {

class ListShopDataB;

// Base of the shop items; only its kinds are catalogue files.
class ShopDataB : public LockedFeatureData {
 public:
  void Reflect(engine::FieldVisitor& v) override;

  // The list that holds this item. Authored as a resource path and resolved on first use: the
  // list also names the item, and the loader would refuse the reference back.
  std::shared_ptr<ListShopDataB> Manager();
  void SetManager(const std::shared_ptr<ListShopDataB>& list);
  const std::string& ManagerPath() const { return managerPath; }

  bool IsUsing();
  // Sends "use_shop_item", then makes this the item in use of its list.
  void Use();
  // The base Own, then "own" with the placement, then Use.
  void Own(const std::string& placement) override;

  int UnlockProgress() const;
  void SetUnlockProgress(int value);
  float UnlockPercent() const;
  bool CanUnlock() const { return UnlockProgress() >= TotalUnlockProgress; }

  int Price = 0;
  int TotalUnlockProgress = 0;
  int UnlockStage = 0;  // authoring only

 protected:
  ShopDataB() = default;

 private:
  std::string managerPath;
  std::weak_ptr<ListShopDataB> manager;  // weak: the list owns its items
};

class SkinDataB : public ShopDataB {
 public:
  ENGINE_DATA_ASSET(SkinDataB)
  void Reflect(engine::FieldVisitor& v) override {
    ShopDataB::Reflect(v);
    v("Model", Model);
  }
  // The character model template (a CharacterModelB at its root).
  std::shared_ptr<engine::Prefab> Model;
};

class BikeData : public ShopDataB {
 public:
  ENGINE_DATA_ASSET(BikeData)
  void Reflect(engine::FieldVisitor& v) override {
    ShopDataB::Reflect(v);
    v("Model", Model);
  }
  // The bike model template (a BikeModel at its root).
  std::shared_ptr<engine::Prefab> Model;
};

class HatDataB : public ShopDataB {
 public:
  ENGINE_DATA_ASSET(HatDataB)
  void Reflect(engine::FieldVisitor& v) override {
    ShopDataB::Reflect(v);
    v("Slot", Slot);
    v("Model", Model);
  }
  HatSlot Slot = HatSlot::Hat;
  // A poolable object template.
  std::shared_ptr<engine::Prefab> Model;
};

// A shop list in display order; its first item is the default item in use.
class ListShopDataB : public ListBaseData<ShopDataB> {
 public:
  ENGINE_DATA_ASSET(ListShopDataB)

  std::string UsingID() const;
  // The item whose ID is UsingID; the first item when none is (an item left the catalogue).
  std::shared_ptr<ShopDataB> Using() const;
  virtual void Use(ShopDataB* data);
  // The next item to unlock: the first locked one; null when all are unlocked.
  std::shared_ptr<ShopDataB> LockedSkin() const;
  // Unlocked but not owned, in list order.
  std::vector<std::shared_ptr<ShopDataB>> GetCanOwnSkins() const;

  // Raised by every Use of any list: the ID in use before, and the new item.
  static inline engine::Event<const std::string&, ShopDataB*> OnChangeUsing;

 private:
  std::string usingKey() const { return "using_item_" + ID; }
};

class ShopDataExtension {
 public:
  // The items that are not owned, in order.
  static std::vector<std::shared_ptr<ShopDataB>> LockedDatas(const std::vector<std::shared_ptr<ShopDataB>>& datas);
};

}  // namespace game
