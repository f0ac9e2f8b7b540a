/*
 * Runs each booster as a coroutine that applies its effect, waits and removes it again, and checks
 * every frame whether a falling rider should be offered one. An offer passes from CheckFallHelp
 * through ShowGetBooster to ShowAds, which opens the popup and hands it two callbacks: one for a
 * taken gift, one for the closing. The callbacks may run long after the call, so they hold this
 * manager by a Ref and test it before use. The isShowingAds flag and the block count keep the fall
 * help silent meanwhile.
 */
#include "game/gameplay/BoosterManagerB.h"

#include "api/ads/AdsService.h"
#include "api/logevent/FirebaseLogger.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/services/GameScreens.h"
#include "game/rider/Biker.h"

namespace game {

using OrvExtension::Service;

ENGINE_REGISTER_COMPONENT(BoosterManagerB)

void BoosterManagerB::Reflect(engine::FieldVisitor& v) {
  v("flyBooster", flyBooster);
  v("caller", caller);
  v("removeAdsCaller", removeAdsCaller);
  v("fallHelpCaller", fallHelpCaller);
  v("fallVelocityHelp", fallVelocityHelp);
  v("allBooster", allBooster);
}

namespace {
// Null when there is no gameplay manager or it holds no rider. The booster code passes the result
// on unchecked, so Boost and RemoveBoost must cope with null.
Biker* CurrentPlayer() {
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  return gameplay ? gameplay->Player() : nullptr;
}
}  // namespace

void BoosterManagerB::OnEnable() {
  // The handlers are added once only; without this guard, disabling and enabling the object again
  // would add them a second time and restart the ad delay.
  if (firstEnableDone) return;
  firstEnableDone = true;
  Biker::OnResetPosition.Add(this, [this] { OnPlayerResetPosition(); });
  Biker::OnMove.Add(this, [this] { OnPlayerMoving(); });
  removeAdsCaller.SetTimeDelay(static_cast<float>(Service<API::Ads::IAds>().Rules().TimeBetweenShowFull));
  removeAdsCaller.ResetNextTime();
  // Only the delay: the first fast fall may already get an offer.
  fallHelpCaller.SetTimeDelay(Service<API::RemoteConfig::IRemoteValues>().App().TimeDelayShowFlyVehicle);
}

void BoosterManagerB::UseBooster(std::shared_ptr<BoosterB> booster, const std::string& placement) {
  if (!booster) {
    engine::Log::Warning(engine::Str("BoosterManagerB: UseBooster at '", placement,
                                     "' was given no booster; check the caller's booster field"));
    return;
  }
  // Logged before the coroutine starts because the booster pointer is moved away on the next step.
  API::LogEvent::FirebaseLogger::LogEvent(
      "use_booster", {API::LogEvent::Parameter("id", booster->ID), API::LogEvent::Parameter("placement", placement)});
  StartCoroutine(IEUseBooster(std::move(booster)));
}

// The booster is taken by value so that the coroutine's own share keeps it alive across the wait.
// Everything after the wait is the end step, which StopAllBooster has to repeat by itself when it
// cuts the wait short.
engine::Routine BoosterManagerB::IEUseBooster(std::shared_ptr<BoosterB> booster) {
  usingBoosterIDs.insert(booster->ID);
  booster->Boost(CurrentPlayer());
  OnUpdateBoosterState.Invoke(booster.get(), true);
  co_await engine::WaitForSeconds(static_cast<float>(booster->TimeUse));
  OnUpdateBoosterState.Invoke(booster.get(), false);
  // The rider is looked up again: it may have been replaced while the timer ran.
  booster->RemoveBoost(CurrentPlayer());
  usingBoosterIDs.erase(booster->ID);
}

void BoosterManagerB::StopAllBooster() {
  // The timers go first, so none can wake later and end a booster that was started afresh after
  // this call.
  StopAllCoroutines();
  Biker* player = CurrentPlayer();
  for (const auto& booster : allBooster) {
    if (!booster) continue;
    // False is raised for every listed booster, running or not, so listeners must accept an end
    // without a start.
    OnUpdateBoosterState.Invoke(booster.get(), false);
    booster->RemoveBoost(player);
  }
  usingBoosterIDs.clear();
}

void BoosterManagerB::ShowGetBooster(std::shared_ptr<BoosterB> booster, std::function<void()> sucess) {
  if (!booster) {
    engine::Log::Warning("BoosterManagerB: ShowGetBooster was given no booster; nothing offered");
    return;
  }
  engine::Ref<BoosterManagerB> self(this);
  // The callback shares ownership of the booster while the popup is open. If this manager is gone
  // by then, the booster is not used but `sucess` still runs.
  auto taken = [self, booster, sucess = std::move(sucess)] {
    if (BoosterManagerB* manager = self.get()) manager->UseBooster(booster, "popup");
    if (sucess) sucess();
  };
  ShowAds(booster->ID, booster->Name, booster->Description, booster->Price, booster->Avatar, GiftType::Booster, std::move(taken));
}

void BoosterManagerB::ShowGetShop(std::shared_ptr<ShopDataB> skin) {
  if (!skin) {
    engine::Log::Warning("BoosterManagerB: ShowGetShop was given no shop item; nothing offered");
    return;
  }
  ShowAds(skin->ID, skin->Name, skin->Description, skin->Price, skin->Avatar, GiftType::ShopItem,
          [skin] { skin->Own("popup"); });
}

void BoosterManagerB::ShowAds(const std::string& id, const std::string& name, const std::string& desc, int price,
                              std::shared_ptr<engine::Sprite> avatar, GiftType giftType,
                              std::function<void()> sucess) {
  // Raised before OpenGift, so that a popup closing within that very call still leaves the flag
  // down.
  isShowingAds = true;
  GiftOffer offer{id, name, desc, price, std::move(avatar), false, giftType};
  engine::Ref<BoosterManagerB> self(this);
  auto closed = [self] {
    if (BoosterManagerB* manager = self.get()) manager->isShowingAds = false;
  };
  // A popup that never opened will never close: the flag must not stay up, or the fall help
  // would be silent for the rest of the run.
  if (!Service<IGameScreens>().OpenGift(offer, std::move(sucess), std::move(closed))) isShowingAds = false;
}

OrvExtension::DelayCaller& BoosterManagerB::GetCaller() {
  return Service<API::Ads::IAds>().IsRemoveAds() ? removeAdsCaller : caller;
}

void BoosterManagerB::ResetShowFlyPopupTime() {
  const API::RemoteConfig::AppRemoteValues remote = Service<API::RemoteConfig::IRemoteValues>().App();
  // The delay grows with each offer in a row that is not taken. For example, with a base of 10 and
  // an increase of 5, it is 15 after the first offer and 20 after the second; taking one sets the
  // count to 0 and the delay back to 10.
  fallHelpCaller.SetTimeDelay(remote.TimeDelayShowFlyVehicle +
                              remote.TimeDelayShowFlyVehicleIncrease * static_cast<float>(timeShowFly));
  fallHelpCaller.ResetNextTime();
}

void BoosterManagerB::CheckFallHelp() {
  if (blockCount > 0 || isShowingAds) return;
  Biker* player = CurrentPlayer();
  if (!player || !player->IsAlive()) return;
  // Compares the sum of the rider's own and the outside vertical velocity. With the default of
  // -20, a fall of -25 with a lift of 3 gives -22 and passes; with a lift of 10 it gives -15 and
  // does not.
  if (!(fallVelocityHelp > player->CharVelocity().y + player->EnvForce().y)) return;
  if (!fallHelpCaller.Call()) return;
  // Counted before a booster is picked, so an empty list or an empty entry also lengthens the wait
  // and its warning cannot repeat every frame.
  timeShowFly += 1;
  ResetShowFlyPopupTime();
  if (flyBooster.empty()) return;
  const auto& booster = flyBooster[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(flyBooster.size())))];
  if (!booster) {
    engine::Log::Warning("BoosterManagerB: an empty entry in flyBooster was picked; no offer this time");
    return;
  }
  engine::Ref<BoosterManagerB> self(this);
  ShowGetBooster(booster, [self] {
    if (BoosterManagerB* manager = self.get()) {
      manager->timeShowFly = 0;
      manager->ResetShowFlyPopupTime();
    }
  });
}

void BoosterManagerB::Update() {
  CheckFallHelp();
  GetInput();
}

// Developer chord: hold B, press R to stop every booster.
void BoosterManagerB::GetInput() {
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKey(KeyCode::B) && Input::GetKeyDown(KeyCode::R)) StopAllBooster();
}

}  // namespace game
