/*
 * Drives the loading bar with one tween at a time and two coroutines. StartLoad begins the slow
 * fill and, beside it, IEWaitAOA, which swaps in a short fill once CheckEnd holds. Whichever fill
 * completes sets loadEnded and starts IEEndLoad, which closes the screen.
 */
#include "game/appstart/LoadingGUI.h"

#include "api/ads/AdsService.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

namespace API {

ORV_REGISTER_GUI(LoadingGUI)

void LoadingGUI::Open() {
  BaseGUI::Open();
  StartLoad();
}

LoadingGUI* LoadingGUI::SetWait(std::function<bool()> wait) {
  // An empty function clears the flag, so IEEndLoad does not call it. The condition is read only
  // after the bar is full, so it can be set after Open.
  needWait = static_cast<bool>(wait);
  Wait = std::move(wait);
  return this;
}

bool LoadingGUI::CheckEnd() const {
  return OrvExtension::Service<Ads::IAds>().IsAOASettled() &&
         (!waitFirebase || OrvExtension::Service<RemoteConfig::IRemoteValues>().IsFetched());
}

float LoadingGUI::Fill() const { return loadImage ? loadImage->fillAmount() : 0.0f; }

void LoadingGUI::StartLoad() {
  loadEnded = false;
  if (loadImage) {
    loadImage->SetFillAmount(0.0f);
  } else {
    engine::Log::Warning("LoadingGUI: no loadImage set in the template; the load runs without a bar");
  }
  // A limit of 10 s gives a slow fill of 11 s.
  const float total = OrvExtension::Service<Ads::IAds>().Rules().MaxTimeLoadAOAInStart + 1.0f;
  engine::Log::Info(engine::Str("Load in ", total, "s."));
  Load(total, 1.0f, [this] { WaitEndLoad(); });
  StartCoroutine(IEWaitAOA());
}

void LoadingGUI::Load(float time, float amount, std::function<void()> finish) {
  // Left running, the old tween would write to the same bar and start a second IEEndLoad.
  loadTween.Kill(false);
  engine::Ref<engine::Image> bar = loadImage;
  // Without a bar the tween still keeps the time, on a value of its own.
  auto value = std::make_shared<float>(Fill());
  loadTween = engine::Tween::To(
                  [bar, value] { return bar ? bar->fillAmount() : *value; },
                  [bar, value](float v) {
                    *value = v;
                    if (bar) bar->SetFillAmount(v);
                  },
                  amount, time)
                  .SetEase(engine::Ease::Linear)
                  .SetUpdate(true)
                  .SetTarget(this);
  engine::Ref<LoadingGUI> self = this;
  loadTween.OnComplete([self, finish = std::move(finish)] {
    if (self.alive() && finish) finish();
  });
}

void LoadingGUI::WaitEndLoad() {
  loadEnded = true;
  StartCoroutine(IEEndLoad());
}

engine::Routine LoadingGUI::IEWaitAOA() {
  co_await engine::WaitUntil([this] { return CheckEnd(); });
  // The slow fill got there first and has already started IEEndLoad; another fill would lead to a
  // second close.
  if (loadEnded) co_return;
  Load(endLoadTime, 1.0f, [this] {
    loadEnded = true;
    StartCoroutine(IEEndLoad());
  });
}

engine::Routine LoadingGUI::IEEndLoad() {
  if (needWait) co_await engine::WaitUntil([this] { return Wait(); });
  OrvExtension::Service<Ads::IAds>().ShowBanner();
  Close();
}

}  // namespace API
