/*
 * Shows one gift at a time and hands it over through a single stored callback. SetUp stores the
 * callback and fills the popup; a finished rewarded video or a successful coin purchase then leads
 * to GetReward, which uses it up and closes. Declining drops the callback and closes after the
 * full-screen ad.
 */
#include "game/screens/GiftGUIB.h"

#include "api/ads/AdsService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

ORV_REGISTER_GUI(GiftGUIB)

void GiftGUIB::SetUp() {
  BasePauseGUI::SetUp();
  if (engine::Button* b = getButton.get()) b->onClick.AddListener(this, [this] { OnClickGet(); });
  if (engine::Button* b = closeButton.get()) b->onClick.AddListener(this, [this] { OnClickClose(); });
  if (BuyButtonB* b = buyButton.get()) b->OnBuy.Add(this, [this] { GetReward(); });
}

void GiftGUIB::Open() {
  BasePauseGUI::Open();
  engine::Log::Info("Open gift gui");
}

void GiftGUIB::SetUp(const std::string& giftId, const std::string& name, const std::string& desc, int price,
                     std::shared_ptr<engine::Sprite> avatar, bool canBuy, GiftType giftType,
                     std::function<void()> successCallback) {
  id = giftId;
  ++offer;
  const auto kind = static_cast<size_t>(giftType);
  if (engine::Image* header = popupImage.get()) {
    // A gift type with no sprite in the list keeps the header picture already shown, and the
    // bounds test comes before the indexing.
    if (kind < popupSprites.size() && popupSprites[kind]) header->SetSprite(popupSprites[kind]);
  }
  if (BuyButtonB* buy = buyButton.get()) {
    buy->gameObject()->SetActive(canBuy);
    buy->SetPrice(price);
  }
  if (engine::Text* t = nameText.get()) t->SetText(name);
  if (engine::Text* t = descText.get()) t->SetText(desc);
  if (engine::Image* image = avatarImage.get()) image->SetSprite(std::move(avatar));
  OnGet = std::move(successCallback);
}

void GiftGUIB::OnClickGet() {
  engine::Ref<GiftGUIB> self = this;
  // The number is copied at the tap. If it was 4 and the player declines or another gift is set
  // up, offer becomes 5 and the late answer for 4 is dropped.
  const int asked = offer;
  OrvExtension::Service<API::Ads::IAds>().ShowRewardedVideo(id, [self, asked](bool finished) {
    if (!finished || !self.alive() || self->offer != asked) return;
    self->GetReward();
  });
}

void GiftGUIB::GetReward() {
  // Taken out first: the callback may open the next gift, which sets a new one.
  auto reward = std::move(OnGet);
  OnGet = nullptr;
  if (reward) reward();
  if (gameObject()->activeSelf()) Close();
}

void GiftGUIB::OnClickClose() {
  // Declined: a late ad answer must not grant this offer any more.
  OnGet = nullptr;
  ++offer;
  engine::Ref<GiftGUIB> self = this;
  OrvExtension::Service<API::Ads::IAds>().ShowFull("close_get_" + id, [self] {
    if (self.alive() && self->gameObject()->activeSelf()) self->Close();
  });
}

}  // namespace game
