/*
 * Shows boosters on screen: a button that starts one, a display that appears while one runs, and
 * the countdown that each of them drives. Button and display subscribe to
 * BoosterManagerB::OnUpdateBoosterState when first enabled and change their look when it reports
 * their own booster. A use goes from the reward button through OnClickUse to the IBoosters
 * service; OnClickUse leaves the button's look alone, which follows the event instead.
 */
#include "game/screens/BoosterButtonB.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/screens/RewardButtonB.h"
#include "game/services/Boosters.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CountDownGroupB)
ENGINE_REGISTER_COMPONENT(BoosterButtonB)
ENGINE_REGISTER_COMPONENT(BoosterCountDownB)

namespace {
// Compares by ID, so two separate records of one booster match; a null on either side never does.
bool SameBooster(const BoosterB* a, const BoosterB* b) { return a && b && a->HasSameID(*b); }

// A record without a picture leaves the template's stand-in in place.
void ShowAvatar(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (image && sprite) image->SetSprite(sprite);
}
}  // namespace

// --- CountDownGroupB -------------------------------------------------------------------

void CountDownGroupB::CountDown(float time) {
  if (engine::Image* image = progressImage.get()) image->SetFillAmount(1);
  // Stops a running countdown first, or two tweens would write to the same text and image.
  tween.Kill();
  // Returning here also keeps a zero time out of the division in `show`.
  if (time <= 0) {
    if (engine::Text* text = timeText.get()) text->SetText("0");
    if (engine::Image* image = progressImage.get()) image->SetFillAmount(0);
    return;
  }
  // The tween's callback may come after this object is gone, so it holds a Ref and tests alive()
  // before touching anything.
  engine::Ref<CountDownGroupB> self = this;
  auto show = [self, time](float number) {
    if (!self.alive()) return;
    if (engine::Text* text = self->timeText.get())
      text->SetText(std::to_string(static_cast<int>(std::floor(number))));
    // With a time of 10 and 7.4 left, the text reads 7 and the fill is 0.74.
    if (engine::Image* image = self->progressImage.get()) image->SetFillAmount(number / time);
  };
  // Draws the full time at once instead of waiting for the tween's first step.
  show(time);
  tween = engine::Tweens::Value(time, 0, time, show);
  tween.SetEase(engine::Ease::Linear).SetTarget(this);
}

// --- BoosterButtonB --------------------------------------------------------------------

void BoosterButtonB::OnEnable() {
  // Enabling again must not add a second event handler. The flag is set before the booster check,
  // so a missing booster is logged only once.
  if (enabledOnce) return;
  enabledOnce = true;
  if (!booster) {
    engine::Log::Error(engine::Str("BoosterButtonB on '", gameObject()->name(),
                                   "' has no booster; set `booster` in its template"));
    return;
  }
  ShowAvatar(avatarImage.get(), booster->Avatar);
  BoosterManagerB::OnUpdateBoosterState.Add(this, [this](BoosterB* changed, bool inUse) { OnUpdateState(changed, inUse); });
  ToggleUse(false);

  engine::Ref<BoosterButtonB> self = this;
  auto* reward = rewardButton ? rewardButton->GetComponent<RewardButtonB>() : nullptr;
  if (reward) {
    reward->Configure("use_booster_" + booster->ID, booster->Price, [self] {
      if (self.alive()) self->OnClickUse();
    });
  } else {
    engine::Log::Warning(engine::Str("BoosterButtonB on '", gameObject()->name(), "': `rewardButton` has no RewardButtonB, so '",
                                     booster->ID, "' cannot be paid for; set it in the template"));
  }
  if (engine::Text* text = nameText.get()) text->SetText(booster->Name);
}

void BoosterButtonB::ToggleUse(bool use) {
  isUse = use;
  if (engine::Image* image = bgImage.get())
    if (const auto& bg = use ? useBG : normalBG) image->SetSprite(bg);
  if (engine::GameObject* g = useGroup.get()) g->SetActive(use);
  if (engine::GameObject* g = unuseGroup.get()) g->SetActive(!use);
  // Not clickable while in use, so the booster cannot be started again from this button until the
  // state changes back.
  if (engine::GameObject* reward = rewardButton.get())
    if (auto* button = reward->GetComponent<engine::Button>()) button->SetInteractable(!use);
}

void BoosterButtonB::OnClickUse() {
  if (!booster) {
    engine::Log::Error("BoosterButtonB: a booster button has no booster set; set `booster` in its template");
    return;
  }
  OrvExtension::Service<IBoosters>().UseBooster(booster, "button");
}

void BoosterButtonB::OnUpdateState(BoosterB* changed, bool inUse) {
  // The event can report other boosters, which are dropped here. A match also means `changed` is
  // not null, which reading TimeUse below relies on.
  if (!SameBooster(changed, booster.get())) return;
  ToggleUse(inUse);
  if (inUse)
    if (CountDownGroupB* c = countDown.get()) c->CountDown(static_cast<float>(changed->TimeUse));
}

// --- BoosterCountDownB -----------------------------------------------------------------

void BoosterCountDownB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  if (!booster) {
    engine::Log::Error(engine::Str("BoosterCountDownB on '", gameObject()->name(),
                                   "' has no booster; set `booster` in its template"));
    return;
  }
  ShowAvatar(avatar.get(), booster->Avatar);
  // The countdown stays hidden until OnUpdateState reports this booster in use.
  if (CountDownGroupB* c = countDown.get()) c->gameObject()->SetActive(false);
  BoosterManagerB::OnUpdateBoosterState.Add(this, [this](BoosterB* changed, bool inUse) { OnUpdateState(changed, inUse); });
}

void BoosterCountDownB::OnUpdateState(BoosterB* changed, bool inUse) {
  if (!SameBooster(changed, booster.get())) return;
  CountDownGroupB* c = countDown.get();
  if (!c) return;
  c->gameObject()->SetActive(inUse);
  if (inUse) c->CountDown(static_cast<float>(changed->TimeUse));
}

}  // namespace game
