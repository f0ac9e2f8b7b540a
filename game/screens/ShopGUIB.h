// ShopGUIB: the shop popup. One tab per catalogue list (skins, then bikes); the selected
// tab fills the item list and drives its preview. Each opening reselects the first tab and
// puts both previews back on the items in use.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/data/ShopData.h"
#include "game/screens/ShopItemB.h"
#include "game/screens/ShopPreview.h"
#include "game/screens/TabB.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class ShopGUIB : public OrvExtension::GUI::BasePopupGUI {
 public:
  ENGINE_COMPONENT(ShopGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("tabTemplate", tabTemplate);
    v("tabParent", tabParent);
    v("shopItemManager", shopItemManager);
    v("previews", previews);
  }

  void Open() override;
  // Makes the tabs, once.
  void Init();
  void OnSelectTab(TabB* tab);

  // The catalogue lists in tab order: skins, then bikes (missing lists are left out).
  std::vector<std::shared_ptr<ListShopDataB>> allShops() const;
  TabB* SelectingTab() const { return selectingTab.get(); }
  const std::vector<engine::Ref<TabB>>& SpawnedTabs() const { return spawnedTabs; }

  engine::Ref<TabB> tabTemplate;
  engine::Ref<engine::Transform> tabParent;
  engine::Ref<ListShopItemB> shopItemManager;
  // One per list of allShops, in the same order.
  std::vector<engine::Ref<ShopPreview>> previews;

 private:
  ShopPreview* PreviewAt(size_t index) const;

  engine::Ref<TabB> selectingTab;
  std::vector<engine::Ref<TabB>> spawnedTabs;
  bool isInitialized = false;
};

}  // namespace game
