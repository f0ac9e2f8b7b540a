// BoosterManagerB: runs boosters for their time, tells the interface when one starts and
// ends, and offers help: when the rider falls fast it offers a jetpack in the gift popup,
// taken by watching a rewarded ad. The same popup offers a shop item after a checkpoint.
// Ads, the popup and the remote delays are reached through services (IAds, IGameScreens,
// IRemoteValues).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/data/BoosterData.h"
#include "game/data/ShopData.h"
#include "game/services/GiftType.h"
#include "orvextension/Caller.h"
#include "orvextension/Singleton.h"

namespace game {

class BoosterManagerB : public OrvExtension::Singleton<BoosterManagerB> {
 public:
  ENGINE_COMPONENT(BoosterManagerB)
  void Reflect(engine::FieldVisitor& v) override;

  // A booster started (true) or ended (false). The pointer is valid during the call.
  static inline engine::Event<BoosterB*, bool> OnUpdateBoosterState;

  // --- Editor fields.
  std::vector<std::shared_ptr<FlyBooster>> flyBooster;  // the fall help offers one at random
  OrvExtension::DelayCaller caller;                    // carried; only GetCaller returns it
  OrvExtension::DelayCaller removeAdsCaller;           // carried; only GetCaller returns it
  OrvExtension::DelayCaller fallHelpCaller;            // spaces the fall-help offers
  float fallVelocityHelp = -20.0f;  // vertical velocity (m/s) below which help is offered; past a high jump
  std::vector<std::shared_ptr<BoosterB>> allBooster;   // every kind, to stop them all

  // Logs "use_booster" (id, placement), then runs the booster for its TimeUse seconds of
  // game time. Using one that already runs starts a second, independent timer.
  void UseBooster(std::shared_ptr<BoosterB> booster, const std::string& placement);
  // Ends every timer without its own end steps, then raises false and removes the effect of
  // every booster in allBooster.
  void StopAllBooster();
  // Offers the booster in the gift popup; taken: UseBooster(booster, "popup"), then `sucess`.
  void ShowGetBooster(std::shared_ptr<BoosterB> booster, std::function<void()> sucess);
  // Offers a shop item in the gift popup; taken: the item's Own("popup").
  void ShowGetShop(std::shared_ptr<ShopDataB> skin);
  void ShowAds(const std::string& id, const std::string& name, const std::string& desc, int price,
               std::shared_ptr<engine::Sprite> avatar, GiftType giftType, std::function<void()> sucess);
  OrvExtension::DelayCaller& GetCaller();
  void ResetShowFlyPopupTime();
  void CheckFallHelp();

  // Popup-blocking areas the rider is inside; the fall help is silent while above 0. Never
  // below 0: an area left after a placement reset the count must not block the next area.
  int BlockCount() const { return blockCount; }
  void SetBlockCount(int value) { blockCount = value < 0 ? 0 : value; }

  void OnPlayerResetPosition() { SetBlockCount(0); }
  void OnPlayerMoving() {}

  // --- Read-outs (screens, tests).
  const std::set<std::string>& UsingBoosterIDs() const { return usingBoosterIDs; }
  bool IsUsing(const std::string& id) const { return usingBoosterIDs.count(id) > 0; }
  bool IsShowingAds() const { return isShowingAds; }
  int TimeShowFly() const { return timeShowFly; }

  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine IEUseBooster(std::shared_ptr<BoosterB> booster);
  void GetInput();

  std::set<std::string> usingBoosterIDs;
  bool isShowingAds = false;
  int timeShowFly = 0;
  int blockCount = 0;
  bool firstEnableDone = false;
};

}  // namespace game
