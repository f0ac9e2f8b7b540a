// TabB: one tab of the shop screen, standing for one catalogue list. A click on a tab that
// is not selected raises OnSelect; the screen then selects it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/ShopData.h"

namespace game {

class ShopPreview;

class TabB : public engine::Component {
 public:
  ENGINE_COMPONENT(TabB)
  void Reflect(engine::FieldVisitor& v) override {
    v("bgImage", bgImage);
    v("avatarImage", avatarImage);
    v("bgSprites", bgSprites);
    v("titleText", titleText);
    v("bgColors", bgColors);
  }

  void OnEnable() override;

  // Stores the list; the avatar (and title, when the tab has one) shows it.
  void SetShopData(const std::shared_ptr<ListShopDataB>& list);
  const std::shared_ptr<ListShopDataB>& ShopData() const { return shopData; }
  ShopPreview* Preview() const { return preview.get(); }
  void SetPreview(ShopPreview* value) { preview = value; }

  void Select() { Select(true); }
  void Deselect() { Select(false); }
  void Select(bool value);
  bool IsSelected() const { return isSelected; }
  void Click();

  engine::Event<TabB*> OnSelect;

  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> avatarImage;
  // Index 0 not selected, 1 selected.
  std::vector<std::shared_ptr<engine::Sprite>> bgSprites;
  engine::Ref<engine::Text> titleText;
  // Tints of bgImage (0 not selected, 1 selected) for tabs drawn without sprites.
  std::vector<engine::Color> bgColors;

 private:
  std::shared_ptr<ListShopDataB> shopData;
  engine::Ref<ShopPreview> preview;
  bool isSelected = false;
  bool enabledOnce = false;
};

}  // namespace game
