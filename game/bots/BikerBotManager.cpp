/*
 * Links the bots to the player's progress and to the shop catalogue. The first OnEnable creates
 * the player's profile, passes it to ParkourBotManager and subscribes to game events that keep
 * stage and name current or turn the bots off and on. The stage itself is read from the world
 * data, once that has loaded and again on unlocks and resets. Skins and bikes come from two
 * separate decks that are drawn down and refilled.
 */
#include "game/bots/BikerBotManager.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/bots/ParkourBotManager.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/world/CheckPointB.h"
#include "game/world/WorldManager.h"

namespace game {

namespace {
// Takes a random entry out of `deck`, first refilling it from the catalogue when it is empty.
std::shared_ptr<ShopDataB> Deal(std::vector<std::shared_ptr<ShopDataB>>& deck,
                                const std::shared_ptr<ListShopDataB>& catalogue) {
  // The deck is a copy of the catalogue's list, so the erase below shortens the deck and leaves
  // the catalogue whole. If it is still empty after this, there is nothing to deal.
  if (deck.empty() && catalogue) deck = catalogue->Datas;
  if (deck.empty()) return nullptr;
  int i = engine::Random::Range(0, static_cast<int>(deck.size()));
  std::shared_ptr<ShopDataB> drawn = deck[i];
  deck.erase(deck.begin() + i);
  return drawn;
}
}  // namespace

void BikerBotManager::OnEnable() {
  // A second enable would replace the profile and subscribe every handler again.
  if (enabledOnce) return;
  enabledOnce = true;
  StartCoroutine(WaitForData());

  profile = std::make_shared<ProfileData>(DataManagerB::UserName(), 0, true);
  ParkourBotManager* bots = ParkourBotManager::Ins();
  if (!bots) {
    engine::Log::Error("[BikerBotManager] no ParkourBotManager in the scene; add one beside this manager");
    return;
  }
  bots->Initialize(profile);
  CheckPointB::OnUnlockStage.Add(this, [this](StageData*) {
    // The stage goes first because a bot picks its tuning by comparing its own stage with the
    // player's.
    SetPlayerStageToLastUnlocked();
    if (ParkourBotManager* m = ParkourBotManager::Ins()) m->UpdateConfigs();
  });
  GameplayManagerB::OnResetGame.Add(this, [this] { SetPlayerStageToLastUnlocked(); });
  DataManagerB::OnUpdateUserName.Add(this, [this](const std::string& name) { profile->Name = name; });
  WorldManager::OnLoadWorldStart.Add(this, [] {
    // The manager is looked up when the event fires instead of being captured, so the handler
    // copes with it being gone by then.
    if (ParkourBotManager* m = ParkourBotManager::Ins()) m->TurnOff();
  });
  WorldManager::OnLoadWorldComplete.Add(this, [] {
    if (ParkourBotManager* m = ParkourBotManager::Ins()) m->TurnOn();
  });
}

engine::Routine BikerBotManager::WaitForData() {
  auto loaded = [] { return DataManagerB::Ins() && DataManagerB::Ins()->IsLoaded(); };
  co_await engine::WaitUntil(loaded);
  SetPlayerStageToLastUnlocked();
}

void BikerBotManager::SetPlayerStageToLastUnlocked() {
  DataManagerB* data = DataManagerB::Ins();
  // With the profile or the world data absent, the stage keeps its old value.
  if (!profile || !data || !data->Worlds()) return;
  profile->SetStage(data->Worlds()->GetLastUnlockedStageIndex());
}

SkinDataB* BikerBotManager::GetRandomSkinData() {
  DataManagerB* data = DataManagerB::Ins();
  auto drawn = Deal(skins, data ? data->ShopSkins() : nullptr);
  // The caller gets a plain pointer and no ownership. An entry of another kind gives null, yet it
  // has already been taken from the deck.
  return dynamic_cast<SkinDataB*>(drawn.get());
}

BikeData* BikerBotManager::GetRandomBikeData() {
  DataManagerB* data = DataManagerB::Ins();
  auto drawn = Deal(bikes, data ? data->BikeDatas() : nullptr);
  return dynamic_cast<BikeData*>(drawn.get());
}

ENGINE_REGISTER_COMPONENT(BikerBotManager)

}  // namespace game
