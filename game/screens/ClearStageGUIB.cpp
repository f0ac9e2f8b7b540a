/*
 * Runs one opening of the stage clear screen from Open to Close. Open counts the opening, picks
 * the next locked skin, moves it one point and animates its bar, then closes the play screen. The
 * buttons leave either through an interstitial (Next) or through a finished rewarded video that
 * grants the skin (GetSkin), and both end in Close. Close brings the play screen back and pays the
 * coins, guarded by a flag that Open sets, so a repeated Close pays nothing more.
 */
#include "game/screens/ClearStageGUIB.h"

#include <cmath>
#include <string>

#include "api/ads/AdsService.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"
#include "game/data/DataManagerB.h"
#include "game/data/StoredSettingKeysB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/screens/PlayGUIB.h"
#include "game/screens/UnlockTexts.h"
#include "orvextension/GameExtensions.h"
#include "orvextension/gui/GUIController.h"

namespace game {

ORV_REGISTER_GUI(ClearStageGUIB)

namespace {

// A record authored without a total counts as complete rather than dividing by zero.
float PercentOf(const ShopDataB& item) {
  if (item.TotalUnlockProgress <= 0) return 1.0f;
  return static_cast<float>(item.UnlockProgress()) / static_cast<float>(item.TotalUnlockProgress);
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// A record without a picture leaves the template's stand-in in place.
void ShowAvatar(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (image && sprite) image->SetSprite(sprite);
}

}  // namespace

int ClearStageGUIB::OpenCount() { return StoredSettingKeysB::CLEAR_STAGE_OPEN_COUNT.Get(); }
void ClearStageGUIB::SetOpenCount(int value) { StoredSettingKeysB::CLEAR_STAGE_OPEN_COUNT.Set(value); }

// Examples: 0.125 becomes 12.5 and reads "12%", while 0.375 becomes 37.5 and reads "38%".
std::string ClearStageGUIB::PercentText(float progress) {
  // nearbyint rounds halves to even under the default rounding mode.
  return std::to_string(static_cast<long long>(std::nearbyint(progress * 100.0f))) + "%";
}

void ClearStageGUIB::SetUp() {
  BasePauseGUI::SetUp();
  engine::Ref<ClearStageGUIB> self = this;
  if (engine::Button* b = nextButton.get())
    b->onClick.AddListener(this, [self] {
      if (self.alive()) self->Next();
    });
  if (engine::Button* b = getSkinButton.get())
    b->onClick.AddListener(this, [self] {
      if (self.alive()) self->GetSkin();
    });
}

void ClearStageGUIB::Open() {
  BasePauseGUI::Open();
  waitingVideo = false;
  rewardPending = true;
  // Saturating, so a count at the integer limit stays there instead of wrapping round. It is
  // stored before the rating test below, which therefore counts this opening too: with LevelToRate
  // at 3 the third opening is the first that can ask.
  SetOpenCount(engine::Mathf::SaturatingAdd(OpenCount(), 1));
  const API::RemoteConfig::AppRemoteValues remote = OrvExtension::Service<API::RemoteConfig::IRemoteValues>().App();
  if (OpenCount() >= remote.LevelToRate && remote.UseRate) OrvExtension::GameExtensions::RateApp();

  nextSkin = nullptr;
  DataManagerB* data = DataManagerB::Ins();
  // The cast gives null when there is no locked skin or when the record is not a SkinDataB; both
  // show the group for no skin.
  if (data && data->ShopSkins()) nextSkin = std::dynamic_pointer_cast<SkinDataB>(data->ShopSkins()->LockedSkin());
  else engine::Log::Warning("ClearStageGUIB: the skins catalogue is not loaded; no skin progress this time");
  SetUpSkin(nextSkin);

  if (engine::Text* text = coinText.get()) text->SetText("+" + std::to_string(coinReward));
  OrvExtension::GUI::GUIController::Ins()->Close<PlayGUIB>();
}

// Adds this opening's point to the skin and shows the change. The model is updated at once; only
// the bar and the number take half a second to catch up. Null hides the skin parts and changes no
// progress.
void ClearStageGUIB::SetUpSkin(const std::shared_ptr<SkinDataB>& skin) {
  SetShown(skinGroup.get(), skin != nullptr);
  SetShown(noSkinGroup.get(), skin == nullptr);
  if (engine::Button* b = getSkinButton.get()) b->gameObject()->SetActive(skin != nullptr);
  // Tweens left from an earlier opening would keep writing their old values over the ones set
  // below, so they stop first, even when there is no skin now.
  fillTween.Kill();
  textTween.Kill();
  if (!skin) return;

  // Read before the point is added, so the animation has a start. For a total of 5 and a progress
  // of 2, the bar runs from 0.4 to 0.6 and the text from 40% to 60%.
  const float from = PercentOf(*skin);
  engine::Image* fill = skinProgressImage.get();
  if (fill) fill->SetFillAmount(from);
  if (engine::Text* text = skinProgressText.get()) text->SetText(PercentText(from));

  skin->SetUnlockProgress(engine::Mathf::SaturatingAdd(skin->UnlockProgress(), 1));
  const float to = PercentOf(*skin);

  engine::Ref<ClearStageGUIB> self = this;
  if (fill) {
    // The tween holds a checked reference, since the image may be destroyed before the half second
    // is over.
    engine::Ref<engine::Image> image = fill;
    fillTween = engine::Tween::To([image] { return image.alive() ? image->fillAmount() : 0.0f; },
                                  [image](float value) {
                                    if (image.alive()) image->SetFillAmount(value);
                                  },
                                  to, 0.5f);
    fillTween.SetEase(engine::Ease::Linear).SetUpdate(true).SetTarget(this);
  }

  // Asked after the point was added, so the opening that fills the bar is also the one that
  // unlocks the skin. Until then the button shown above is hidden again.
  const bool unlocked = skin->CanUnlock();
  if (engine::Button* b = getSkinButton.get()) b->gameObject()->SetActive(unlocked);
  SetShown(skinUnlockedGroup.get(), unlocked);
  if (unlocked) skin->Unlock();

  for (const auto& image : skinImages)
    ShowAvatar(image.get(), skin->Avatar);

  textTween = engine::Tweens::Value(from, to, 0.5f, [self](float number) {
    if (!self.alive()) return;
    if (engine::Text* text = self->skinProgressText.get()) text->SetText(PercentText(number));
  });
  textTween.SetUpdate(true).SetTarget(this);
}

void ClearStageGUIB::SetUpBike(const std::shared_ptr<BikeData>& bike) {
  SetShown(bikeGroup.get(), bike != nullptr);
  if (!bike) return;
  ShowAvatar(bikeImage.get(), bike->Avatar);
  // Each missing point stands for two stages, less one. A bike with a total of 5 and a progress of
  // 3 gives (5 - 3) * 2 - 1 = 3 stages.
  const int stagesLeft = (bike->TotalUnlockProgress - bike->UnlockProgress()) * 2 - 1;
  if (engine::Text* text = bikeLockText.get()) text->SetText("UNLOCK AFTER " + StageCountText(stagesLeft));
}

void ClearStageGUIB::Next() {
  engine::Ref<ClearStageGUIB> self = this;
  auto finish = [self] {
    if (self.alive()) self->Close();
  };
  // The screen closes only when the manager calls back. Without a manager there is no one to call
  // back, so it closes directly and the player is not stuck here.
  if (GameplayManagerB* gm = GameplayManagerB::Ins()) gm->ShowInter("close_clear_stage_gui", finish);
  else finish();
}

void ClearStageGUIB::GetSkin() {
  // A second tap while a video is pending would request another one. The flag clears when the
  // answer comes, so a video left early can be tried again.
  if (!nextSkin || waitingVideo) return;
  waitingVideo = true;
  engine::Ref<ClearStageGUIB> self = this;
  std::shared_ptr<SkinDataB> skin = nextSkin;
  // The skin is captured along with the request, so the grant goes to the one that was offered
  // even if nextSkin has changed by the time the answer arrives.
  OrvExtension::Service<API::Ads::IAds>().ShowRewardedVideo("get_skin_" + skin->ID, [self, skin](bool finished) {
    if (!self.alive()) return;
    self->waitingVideo = false;
    if (!finished) return;
    skin->Own("win");
    self->Close();
  });
}

void ClearStageGUIB::Update() {
  engine::Canvas* canvas = MainCanvas();
  if (!canvas) return;
  bool rating = false;
  for (const auto& [name, screen] : OrvExtension::GUI::GUIController::Ins()->InstantiatedGUIs())
    if (name == "RateGUI" && screen.alive()) rating = screen->gameObject()->activeInHierarchy();
  // True when the canvas is in the wrong state, so it is switched only on a change. Only the
  // canvas is disabled, not the object, which lets this method keep running and show it again.
  if (canvas->enabled() == rating) canvas->SetEnabled(!rating);
}

void ClearStageGUIB::Close() {
  // The rating screen may have left the canvas disabled, and the next opening should not start
  // from that state.
  if (engine::Canvas* canvas = MainCanvas()) canvas->SetEnabled(true);
  // Closing every screen at once must not bring the play screen up behind another.
  const bool wasOpen = gameObject()->activeSelf();
  BasePauseGUI::Close();
  if (wasOpen) OrvExtension::GUI::GUIController::Ins()->Open<PlayGUIB>();
  if (rewardPending) {
    // Cleared before paying, so that a Close reached again from the coin events cannot pay twice.
    rewardPending = false;
    DataManagerB::GetCoin(coinReward, coinIcons);
  }
}

}  // namespace game
