/*
 * Turns riding onto a button into a rewarded ad. OnTriggerEnter starts the press through
 * ClickButton, whose finished tween calls ShowAd, while OnTriggerExit calls ResetButton to send
 * the button back. Both directions share buttonTween, so each kills the running move before
 * starting its own.
 */
#include "game/level/pickups/WatchAdsTriggerB.h"

#include <algorithm>

#include "api/ads/AdsService.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/data/DataManagerB.h"
#include "game/world/TagNamesB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WatchAdsTriggerB)

void WatchAdsTriggerB::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  ResetButton();
}

void WatchAdsTriggerB::ResetButton() {
  buttonTween.Kill();
  pressing = false;
  if (engine::Transform* t = button.get()) buttonTween = engine::Tweens::MoveLocal(t, startPos, timeDo);
}

void WatchAdsTriggerB::ClickButton(std::function<void()> finish) {
  buttonTween.Kill();
  engine::Transform* t = button.get();
  // With no button there is no tween to complete, so finish is not called and no ad is shown.
  if (!t) {
    engine::Log::Warning("WatchAdsTriggerB: no button is set, so there is nothing to press; set `button`");
    return;
  }
  pressing = true;
  engine::Ref<WatchAdsTriggerB> self(this);
  buttonTween = engine::Tweens::MoveLocal(t, clickPos, timeDo).OnComplete([self, finish = std::move(finish)] {
    // Cleared before finish runs, so code called from there already sees IsPressing as false.
    if (WatchAdsTriggerB* trigger = self.get()) trigger->pressing = false;
    if (finish) finish();
  });
}

void WatchAdsTriggerB::ShowAd() {
  engine::Ref<WatchAdsTriggerB> self(this);
  OrvExtension::Service<API::Ads::IAds>().ShowRewardedVideo("get_" + id, [self](bool watched) {
    if (!watched) return;
    WatchAdsTriggerB* trigger = self.get();
    if (!trigger) return;
    // The second argument is a tenth of the reward but at least 1: a rewardCoin of 50 gives 5,
    // while 5 gives 1 because the integer division yields 0.
    if (trigger->rewardCoin > 0) DataManagerB::GetCoin(trigger->rewardCoin, std::max(1, trigger->rewardCoin / 10));
    if (trigger->OnWatchSucess) trigger->OnWatchSucess();
  });
}

void WatchAdsTriggerB::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(TagNamesB::Player)) return;
  engine::Ref<WatchAdsTriggerB> self(this);
  ClickButton([self] {
    if (WatchAdsTriggerB* trigger = self.get()) trigger->ShowAd();
  });
}

void WatchAdsTriggerB::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->CompareTag(TagNamesB::Player)) return;
  ResetButton();
}

}  // namespace game
