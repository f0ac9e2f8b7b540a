/*
 * Turns game events into what the play screen shows. On its first enabling each component
 * subscribes to its events, and all but the height also draw the current state, because an event
 * reports only later changes. The static helpers Format and Of build the displayed values apart
 * from the widgets, and the update methods write them. Widgets that are not set are skipped. The
 * slow motion button also sends input back: its tap changes the manager's state, and its look
 * follows from the manager's event.
 */
#include "game/screens/HudReadouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/data/DataManagerB.h"
#include "game/data/WorldData.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageManagerB.h"
#include "game/world/WorldManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CoinBarB)
ENGINE_REGISTER_COMPONENT(StageProgressUIB)
ENGINE_REGISTER_COMPONENT(TimeDisplayB)
ENGINE_REGISTER_COMPONENT(PlayerHeightDisplayB)
ENGINE_REGISTER_COMPONENT(SlomoButtonB)

// --- CoinBarB --------------------------------------------------------------------------

void CoinBarB::OnEnable() {
  // Shared by the components here: enabling again must not add a second subscription, which for
  // this bar would fly every batch of coins twice.
  if (enabledOnce) return;
  enabledOnce = true;
  UpdateValue(DataManagerB::Coin());
  DataManagerB::OnChangeCoin.Add(this, [this](int value) { UpdateValue(value); });
  DataManagerB::OnGetCoin.Add(this, [this](int quantity) { OnGetCoin(quantity); });
}

void CoinBarB::UpdateValue(int value) {
  if (engine::Text* text = coinText.get()) text->SetText(std::to_string(value));
}

void CoinBarB::OnGetCoin(int quantity) {
  OrvExtension::UI::GetPointBar* bar = getPoint.get();
  // Without a flying-coin bar only the animation is lost; the number is still updated by the other
  // event.
  if (!bar) return;
  engine::Transform* from = getCoinPosition.get();
  // The coins start from the authored position, or from this object when none is set.
  bar->Get(quantity, from ? from->position() : transform()->position(), nullptr, nullptr);
}

// --- StageProgressUIB ------------------------------------------------------------------

void StageProgressUIB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  CheckPointB::OnUnlockStage.Add(this, [this](StageData*) { OnReachStage(); });
  // A reset redraws too, so the read-out does not depend on an unlock to be current.
  GameplayManagerB::OnResetGame.Add(this, [this] { UpdateProgress(); });
  UpdateProgress();
}

// The stage index counts from 0 and the text from 1: a last unlocked index of 4 among 20 stages
// gives "STAGE 5/20" and a fill of 0.25. An empty list gives a fill of 0 instead of a division by
// zero.
StageProgressUIB::Progress StageProgressUIB::Of(const ListWorldDataB& worlds) {
  const int total = worlds.GetTotalStage();
  const int reached = worlds.GetLastUnlockedStageIndex() + 1;
  Progress p;
  p.text = "STAGE " + std::to_string(reached) + "/" + std::to_string(total);
  p.fill = total > 0 ? static_cast<float>(reached) / static_cast<float>(total) : 0.0f;
  return p;
}

void StageProgressUIB::UpdateProgress() {
  DataManagerB* data = DataManagerB::Ins();
  // Before the catalogues load there is nothing to count; the reset or the next unlock redraws.
  if (!data || !data->Worlds()) return;
  Progress p = Of(*data->Worlds());
  if (engine::Text* text = percentText.get()) text->SetText(p.text);
  if (engine::Image* fill = progressFill.get()) fill->SetFillAmount(p.fill);
}

// --- TimeDisplayB ----------------------------------------------------------------------

void TimeDisplayB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  if (GameplayManagerB* gm = GameplayManagerB::Ins()) UpdateTime(gm->PlayTime());
  GameplayManagerB::OnUpdatePlayTime.Add(this, [this](float seconds) { UpdateTime(seconds); });
}

std::string TimeDisplayB::Format(float seconds) {
  // Whole seconds, truncated; a negative or broken time reads as zero.
  const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", whole / 60, whole % 60);
  return buffer;
}

void TimeDisplayB::UpdateTime(float seconds) {
  // Told every frame; the text changes once a second.
  engine::Text* text = timeText.get();
  if (!text) return;
  std::string shown = Format(seconds);
  // Comparing with the text already shown avoids setting an equal string on every call within the
  // same second.
  if (shown != text->text()) text->SetText(std::move(shown));
}

// --- PlayerHeightDisplayB --------------------------------------------------------------

void PlayerHeightDisplayB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  Biker::OnUpdateHeight.Add(this, [this](float value) { UpdateHeight(value); });
}

std::string PlayerHeightDisplayB::Format(float metres) {
  // Truncation drops the fraction on either side of zero, so 12.9 reads "12m" and -0.5 reads "0m".
  // A value that is not finite also reads "0m", since it cannot be converted to an integer.
  const long long whole = std::isfinite(metres) ? static_cast<long long>(std::trunc(metres)) : 0;
  return std::to_string(whole) + "m";
}

float PlayerHeightDisplayB::HeightOverGround(float y) {
  // While a world loads there is no course: the last ground stays.
  if (WorldManager* world = WorldManager::Ins())
    if (StageManagerB* stages = world->StageManager()) ground = stages->GroundLevel();
  return std::isfinite(y) ? std::max(y - ground, 0.0f) : 0.0f;
}

void PlayerHeightDisplayB::UpdateHeight(float value) {
  engine::Text* text = heightText.get();
  if (!text) return;
  std::string shown = Format(HeightOverGround(value));
  if (shown != text->text()) text->SetText(std::move(shown));
}

// --- SlomoButtonB ----------------------------------------------------------------------

void SlomoButtonB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  GameplayManagerB::UpdateSlomotion.Add(this, [this](bool on) { Active(on); });
  if (auto* button = gameObject()->GetComponent<engine::Button>()) {
    engine::Ref<SlomoButtonB> self = this;
    button->onClick.AddListener(this, [self] {
      if (self.alive()) self->OnClick();
    });
  } else {
    // The component stays subscribed without a button, so it still shows the state but takes no
    // taps.
    engine::Log::Error(engine::Str("SlomoButtonB on '", gameObject()->name(),
                                   "' has no Button on its object, so it cannot be pressed; add one"));
  }
  GameplayManagerB* gm = GameplayManagerB::Ins();
  // Draws the present state, since slow motion may have been switched before this subscription.
  // Without a manager it shows as off.
  Active(gm && gm->IsSlowmotion());
}

void SlomoButtonB::Active(bool value) {
  engine::Image* image = graphicImage.get();
  if (!image) return;
  // One sprite is enough to choose the picture path, so the tints apply only when both are unset.
  if (activeSprite || disableSprite) {
    image->SetSprite(value ? activeSprite : disableSprite);
    return;
  }
  // No art authored yet: the state shows as a tint.
  image->SetColor(value ? kActiveTint : kDisableTint);
}

void SlomoButtonB::OnClick() {
  GameplayManagerB* gm = GameplayManagerB::Ins();
  if (!gm) {
    engine::Log::Error("SlomoButtonB: no GameplayManagerB in the scene, so slow motion cannot switch");
    return;
  }
  // Only the manager's state is switched here; the picture changes when UpdateSlomotion calls
  // Active, which also covers switches made elsewhere.
  gm->SetIsSlowmotion(!gm->IsSlowmotion());
}

}  // namespace game
