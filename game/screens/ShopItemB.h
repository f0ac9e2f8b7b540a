// ShopItemB: one catalogue entry in the shop list (tap to preview, buy with coins or watch a
// video to own, equip when owned), and ListShopItemB, the list that keeps one item selected and shows it
// in the preview of the selected tab.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/ShopData.h"
#include "game/screens/BuyButtonB.h"
#include "orvextension/gui/ItemView.h"
#include "orvextension/gui/ListItemView.h"

namespace game {

class ShopPreview;

class ShopItemB : public OrvExtension::GUI::ItemView<std::shared_ptr<ShopDataB>> {
 public:
  ENGINE_COMPONENT(ShopItemB)
  void Reflect(engine::FieldVisitor& v) override {
    v("bgImage", bgImage);
    v("normalBgSprite", normalBgSprite);
    v("usingBgSprite", usingBgSprite);
    v("lockedBgSprite", lockedBgSprite);
    v("avatarImage", avatarImage);
    v("nameText", nameText);
    v("watchButton", watchButton);
    v("buyButton", buyButton);
    v("equipButton", equipButton);
    v("selectedGroup", selectedGroup);
    v("usingGroup", usingGroup);
    v("lockedGroup", lockedGroup);
    v("unlockText", unlockText);
  }

  void OnEnable() override;

  // Avatar and states of the held entry.
  void ResetView() override;
  void ResetStates();
  void Select(bool value);
  bool IsSelected() const { return isSelected; }
  // Raises OnSelect without the analytics event.
  void Preview();
  void OnClick();
  void OnClickWatch();
  // The buy button has taken the entry's price in coins.
  void OnBuy();
  void OnClickEquip();
  void OnChangeUsing(const std::string& lastUseID, ShopDataB* data);
  std::shared_ptr<engine::Sprite> GetBGSprite() const;

  engine::Event<ShopItemB*> OnSelect;

  engine::Ref<engine::Image> bgImage;
  std::shared_ptr<engine::Sprite> normalBgSprite;
  std::shared_ptr<engine::Sprite> usingBgSprite;
  std::shared_ptr<engine::Sprite> lockedBgSprite;
  engine::Ref<engine::Image> avatarImage;
  // Shows the entry's name; optional.
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> watchButton;
  // Shown beside the watch button for an entry with a price; optional.
  engine::Ref<BuyButtonB> buyButton;
  engine::Ref<engine::Button> equipButton;
  engine::Ref<engine::GameObject> selectedGroup;
  engine::Ref<engine::GameObject> usingGroup;
  engine::Ref<engine::GameObject> lockedGroup;
  // On a locked entry, how it unlocks ("UNLOCK IN" and the stages left); optional.
  engine::Ref<engine::Text> unlockText;

 private:
  bool isSelected = false;
  bool enabledOnce = false;
};

class ListShopItemB : public OrvExtension::GUI::ListItemView<ShopItemB, std::shared_ptr<ShopDataB>> {
 public:
  ENGINE_COMPONENT(ListShopItemB)

  ShopPreview* Preview() const { return preview.get(); }
  void SetPreview(ShopPreview* value) { preview = value; }
  ShopItemB* SelectingItem() const { return selectingItem.get(); }
  void SelectItem(ShopItemB* item);

  // Carried for listeners; nothing raises it.
  engine::Event<ShopDataB*> OnSelectItem;

 protected:
  void OnItemSpawned(ShopItemB* item) override;
  void OnItemDisplayed(ShopItemB* item, int index) override;

 private:
  engine::Ref<ShopPreview> preview;
  engine::Ref<ShopItemB> selectingItem;
};

}  // namespace game
