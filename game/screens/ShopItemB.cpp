/*
 * Draws shop rows from the records they hold and turns taps into changes on those records. Apart
 * from its selection, a row derives what it shows: locked, owned and in use are asked of the entry
 * whenever ResetStates runs. Changes of use arrive through an event shared by all rows, and each
 * row decides whether it is concerned. OnSelect carries a chosen row to the list, which moves the
 * highlight and feeds the preview.
 */
#include "game/screens/ShopItemB.h"

#include "api/ads/AdsService.h"
#include "api/logevent/FirebaseLogger.h"
#include "game/screens/ShopPreview.h"
#include "game/screens/UnlockTexts.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ShopItemB)
ENGINE_REGISTER_COMPONENT(ListShopItemB)

namespace {
void Show(const engine::Ref<engine::GameObject>& group, bool value) {
  if (engine::GameObject* g = group.get()) g->SetActive(value);
}
void Show(const engine::Ref<engine::Button>& button, bool value) {
  if (engine::Button* b = button.get()) b->gameObject()->SetActive(value);
}
}  // namespace

void ShopItemB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  if (auto* own = GetComponent<engine::Button>()) own->onClick.AddListener(this, [this] { OnClick(); });
  if (engine::Button* b = watchButton.get()) b->onClick.AddListener(this, [this] { OnClickWatch(); });
  if (BuyButtonB* b = buyButton.get()) b->OnBuy.Add(this, [this] { OnBuy(); });
  if (engine::Button* b = equipButton.get()) b->onClick.AddListener(this, [this] { OnClickEquip(); });
  // This event belongs to the class, not to one list, so a row also hears about changes in other
  // lists and OnChangeUsing has to filter them.
  ListShopDataB::OnChangeUsing.Add(this, [this](const std::string& lastID, ShopDataB* data) {
    OnChangeUsing(lastID, data);
  });
}

void ShopItemB::ResetView() {
  if (!holdingData) return;
  if (engine::Image* image = avatarImage.get()) image->SetSprite(holdingData->Avatar);
  if (engine::Text* t = nameText.get()) t->SetText(holdingData->Name);
  ResetStates();
}

void ShopItemB::ResetStates() {
  ShopDataB* entry = holdingData.get();
  if (!entry) return;
  // An unlocked entry that is not owned shows the watch button, and with a Price of 500 the buy
  // button too; at 0 only the watch button is left. Once owned, it shows either the equip button
  // or usingGroup.
  const bool unlocked = entry->IsUnlocked();
  const bool owned = entry->IsOwned();
  const bool inUse = owned && entry->IsUsing();
  Show(watchButton, unlocked && !owned);
  if (BuyButtonB* buy = buyButton.get()) {
    buy->gameObject()->SetActive(unlocked && !owned && entry->Price > 0);
    buy->SetPrice(entry->Price);
  }
  Show(equipButton, owned && !inUse);
  if (engine::Image* bg = bgImage.get()) {
    // A state with no sprite set keeps the current background instead of clearing it.
    if (auto sprite = GetBGSprite()) bg->SetSprite(std::move(sprite));
  }
  Show(lockedGroup, !unlocked);
  Show(usingGroup, inUse);
  if (engine::Text* t = unlockText.get(); t && !unlocked) {
    const int stages = StagesUntilUnlock(*entry);
    // With 3 stages left the text is "UNLOCK IN" above the stage count; with 0 or fewer there is
    // nothing to count down, so it reads "LOCKED".
    t->SetText(stages > 0 ? "UNLOCK IN\n" + StageCountText(stages) : "LOCKED");
  }
}

std::shared_ptr<engine::Sprite> ShopItemB::GetBGSprite() const {
  ShopDataB* entry = holdingData.get();
  if (!entry) return normalBgSprite;
  if (entry->IsOwned() && entry->IsUsing()) return usingBgSprite;
  return entry->IsUnlocked() ? normalBgSprite : lockedBgSprite;
}

void ShopItemB::Select(bool value) {
  isSelected = value;
  Show(selectedGroup, value);
}

void ShopItemB::Preview() { OnSelect.Invoke(this); }

void ShopItemB::OnClick() {
  // A tap on the selected row ends here, so it neither logs a second preview event nor raises
  // OnSelect again.
  if (isSelected || !holdingData) return;
  API::LogEvent::FirebaseLogger::LogEvent("preview", API::LogEvent::Parameter("id", holdingData->ID));
  OnSelect.Invoke(this);
}

void ShopItemB::OnClickWatch() {
  if (!holdingData) return;
  // Held weakly so that a pending video does not keep the record alive; if the record is gone when
  // the video ends, nothing is owned.
  std::weak_ptr<ShopDataB> entry = holdingData;
  OrvExtension::Service<API::Ads::IAds>().ShowRewardedVideo("shop_buy_" + holdingData->ID, [entry](bool finished) {
    // The record, not this view: the item may show another entry by the time the ad ends.
    if (auto data = entry.lock(); finished && data) data->Own("shop");
  });
}

void ShopItemB::OnBuy() {
  if (holdingData) holdingData->Own("shop");
}

void ShopItemB::OnClickEquip() {
  if (holdingData) holdingData->Use();
}

void ShopItemB::OnChangeUsing(const std::string& lastUseID, ShopDataB* data) {
  ShopDataB* entry = holdingData.get();
  if (!entry) return;
  // The ID alone decides this, so an entry of another list with an equal ID is merely redrawn.
  // nowUsed also compares the lists' IDs, because it moves the selection.
  const bool wasUsed = entry->ID == lastUseID;
  bool nowUsed = false;
  if (data && data->HasSameID(*entry)) {
    auto mine = entry->Manager();
    auto theirs = data->Manager();
    nowUsed = mine && theirs && mine->ID == theirs->ID;
  }
  if (wasUsed || nowUsed) ResetStates();
  // An entry that comes into use is selected too, wherever the change came from. Raising OnSelect
  // directly avoids the analytics event that OnClick logs.
  if (nowUsed) OnSelect.Invoke(this);
}

void ListShopItemB::OnItemSpawned(ShopItemB* item) {
  engine::Ref<ListShopItemB> self = this;
  item->OnSelect.Add(this, [self](ShopItemB* selected) {
    if (self.alive()) self->SelectItem(selected);
  });
}

void ListShopItemB::OnItemDisplayed(ShopItemB* item, int /*index*/) {
  const auto& entry = item->HoldingData();
  // The other rows are deselected explicitly, as a row may still carry the highlight from an entry
  // it held before.
  if (entry && entry->IsUsing()) SelectItem(item);
  else item->Select(false);
}

void ListShopItemB::SelectItem(ShopItemB* item) {
  if (!item) return;
  if (ShopItemB* previous = selectingItem.get(); previous && previous != item) previous->Select(false);
  item->Select(true);
  selectingItem = item;
  // With renew false, selecting an entry the preview already shows does not put it on again.
  if (ShopPreview* p = preview.get()) p->Preview(item->HoldingData(), false);
}

}  // namespace game
