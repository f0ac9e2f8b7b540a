/*
 * Lists the skins and keeps a rider preview on the one in use. Open fills the list, subscribes
 * once to the shared OnChangeUsing event and then refreshes the preview. The rows listen to the
 * same event on their own: the use button only asks the record to be used, and the row's buttons
 * and background follow when the event arrives. After a skin is paid for, its row redraws itself.
 */
#include "game/screens/SkinGUIB.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "game/data/DataManagerB.h"

namespace game {

ORV_REGISTER_GUI(SkinGUIB)
ENGINE_REGISTER_COMPONENT(SkinItemB)
ENGINE_REGISTER_COMPONENT(SelectSkinListB)

namespace {
void Show(const engine::Ref<engine::GameObject>& group, bool value) {
  if (engine::GameObject* g = group.get()) g->SetActive(value);
}
}  // namespace

void SkinGUIB::Open() {
  BasePauseGUI::Open();
  // Logged before the checks below, so an opening that finds no skin list is counted too.
  API::LogEvent::FirebaseLogger::LogEvent("show_select_skin");
  DataManagerB* data = DataManagerB::Ins();
  SelectSkinListB* skins = list.get();
  if (!data || !data->ShopSkins() || !skins) {
    engine::Log::Error("SkinGUIB: no skin list to show; the catalogues are not loaded yet or the list is not set");
    return;
  }
  skins->Display(data->ShopSkins()->Datas);
  // Open runs at each showing, and without this flag every showing would add another listener.
  if (!listening) {
    listening = true;
    ListShopDataB::OnChangeUsing.Add(this, [this](const std::string&, ShopDataB*) { ShowUsingSkin(false); });
  }
  // Renew is true on opening, so the rider is dressed again even if the skin in use has not
  // changed; the listener passes false and skips an unchanged skin.
  ShowUsingSkin(true);
}

void SkinGUIB::ShowUsingSkin(bool renew) {
  ShopPreview* shown = preview.get();
  DataManagerB* data = DataManagerB::Ins();
  // Bikes change their list's use too; only the skin list's choice goes on the rider.
  if (shown && data && data->ShopSkins()) shown->Preview(data->ShopSkins()->Using(), renew);
}

void SkinItemB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  ListShopDataB::OnChangeUsing.Add(this, [this](const std::string& id, ShopDataB* data) { OnChangeUsing(id, data); });
  if (engine::Button* b = useButton.get()) b->onClick.AddListener(this, [this] { OnClickUse(); });
  if (RewardButtonB* reward = rewardButton.get()) reward->OnGetSucess.Add(this, [this] { OwnSkin(); });
}

void SkinItemB::SetBg(bool inUse) {
  engine::Image* bg = bgImage.get();
  const auto& sprite = inUse ? useBg : unuseBg;
  // A missing sprite leaves the present background in place.
  if (bg && sprite) bg->SetSprite(sprite);
}

void SkinItemB::ResetStates() {
  ShopDataB* entry = holdingData.get();
  if (!entry) return;
  const bool unlocked = entry->IsUnlocked();
  const bool owned = entry->IsOwned();
  const bool inUse = owned && entry->IsUsing();
  if (RewardButtonB* reward = rewardButton.get()) {
    // Price and ID are set even while the button is hidden, so a row given another entry does not
    // keep the previous entry's values.
    reward->SetPrice(entry->Price);
    reward->gameObject()->SetActive(!owned);
    reward->SetID(entry->ID);
  }
  Show(unlockedGroup, unlocked);
  Show(lockedGroup, !unlocked);
  if (engine::Button* b = useButton.get()) b->gameObject()->SetActive(owned && !inUse);
  Show(usingGroup, inUse);
  if (engine::Image* image = avatarImage.get()) image->SetSprite(entry->Avatar);
  if (engine::Text* t = nameText.get()) t->SetText(entry->Name);
  SetBg(inUse);
}

void SkinItemB::OnClickUse() {
  if (holdingData) holdingData->Use();
}

void SkinItemB::OwnSkin() {
  if (!holdingData) return;
  holdingData->Own("shop");
  // Redraws at once, so the reward button gives way to the use button without waiting for a change
  // of use.
  ResetStates();
}

void SkinItemB::OnChangeUsing(const std::string& /*id*/, ShopDataB* data) {
  ShopDataB* entry = holdingData.get();
  if (!entry || !data) return;
  auto mine = entry->Manager();
  auto theirs = data->Manager();
  // Only the list is compared, not the entry, because the row losing its use must change as well
  // as the one gaining it. Going from skin A to skin B, row A shows its use button again and row B
  // hides its own; a bike change has another list ID and stops here.
  if (!mine || !theirs || mine->ID != theirs->ID) return;
  const bool owned = entry->IsOwned();
  const bool inUse = entry->IsUsing();
  // Only the parts that depend on use are updated; price, avatar, name and lock groups stay as
  // ResetStates left them.
  if (engine::Button* b = useButton.get()) b->gameObject()->SetActive(owned && !inUse);
  Show(usingGroup, inUse);
  SetBg(inUse);
}

}  // namespace game
