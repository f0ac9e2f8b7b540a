/*
 * Fills one shop tab from a catalogue list and switches its background between two looks. A click
 * only raises OnSelect; the selected flag changes when Select is called, so until then another
 * click raises the event again.
 */
#include "game/screens/TabB.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/screens/ShopPreview.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TabB)

void TabB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { Click(); });
}

void TabB::SetShopData(const std::shared_ptr<ListShopDataB>& list) {
  shopData = list;
  if (!list) return;
  if (engine::Image* image = avatarImage.get()) {
    image->SetSprite(list->Avatar);
    // A list without a picture shows its title alone rather than an empty box.
    image->gameObject()->SetActive(list->Avatar != nullptr);
  }
  if (engine::Text* t = titleText.get()) t->SetText(list->Name);
}

void TabB::Select(bool value) {
  isSelected = value;
  engine::Image* image = bgImage.get();
  if (!image) return;
  const size_t index = value ? 1 : 0;
  // Sprite and tint are tested separately, so a tab may have either, both or neither; a missing
  // entry leaves the image as it was.
  if (index < bgSprites.size() && bgSprites[index]) image->SetSprite(bgSprites[index]);
  if (index < bgColors.size()) image->SetColor(bgColors[index]);
}

void TabB::Click() {
  if (isSelected) return;
  OnSelect.Invoke(this);
}

}  // namespace game
