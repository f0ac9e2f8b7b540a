/*
 * Keeps a list of pooled bots topped up to maxBot while switched on, and ranks them together with
 * the player. Update prunes dead references and, when createDelayer allows, asks CreateBot for one
 * more; CreateBot spawns the bot, draws a placement, connects it and lists it. The bot's
 * disconnect callback takes it off the list again. Update adds nobody until both Initialize and
 * TurnOn have run, whereas TurnOn creates its first batch directly.
 */
#include "game/bots/ParkourBotManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "orvextension/PoolObjects.h"

namespace game {

void ParkourBotManager::Reflect(engine::FieldVisitor& v) {
  v("bot", bot);
  v("startBotNum", startBotNum);
  v("maxBot", maxBot);
  v("test", test);
  v("testStartIndex", testStartIndex);
  v("testEndIndex", testEndIndex);
  v("startConfigs", startConfigs);
  v("createDelayer", createDelayer);
}

void ParkourBotManager::Update() {
  std::erase_if(bots, [](const engine::Ref<ParkourBot>& b) { return !b.alive(); });
  // createDelayer comes last on purpose: it is called only while there is a free place. With
  // maxBot 5 and 5 live bots the size test fails first.
  if (on && initialized && static_cast<int>(bots.size()) < maxBot && createDelayer.Call()) CreateBot(true);
}

void ParkourBotManager::Initialize(std::shared_ptr<ProfileData> profile) {
  player = std::move(profile);
  initialized = true;
}

ParkourBot* ParkourBotManager::CreateBot(bool notify) {
  if (!bot) {
    engine::Log::Error("[ParkourBotManager] no bot template set; set `bot` to the bike bot template");
    return nullptr;
  }
  if (!test && startConfigs.empty()) {
    engine::Log::Error("[ParkourBotManager] startConfigs is empty; give it at least one placement");
    return nullptr;
  }
  ParkourBot* created = OrvExtension::PoolObjects::Ins()->Spawn<ParkourBot>(bot, transform());
  if (!created) return nullptr;
  created->OnDisconnect = [this](ParkourBot* b) { OnBotDisconnect(b); };
  BotStartConfig placement;
  if (!test) {
    // Placements are drawn without putting them back: with three configs, three bots in a row use
    // up all three entries before the list is refilled. The refill also guarantees that Range has
    // at least one index to pick from.
    if (configsClone.empty()) configsClone = startConfigs;
    int i = engine::Random::Range(0, static_cast<int>(configsClone.size()));
    placement = configsClone[i];
    configsClone.erase(configsClone.begin() + i);
  }
  ConnectBot(created, placement);
  bots.emplace_back(created);
  UpdateBotPriority();
  if (notify) OnConnectNotify.Invoke(created->Profile()->Name, true);
  return created;
}

void ParkourBotManager::ConnectBot(ParkourBot* target, const BotStartConfig& placement) {
  if (!target) return;
  int start = testStartIndex, end = testEndIndex;
  if (!test) {
    ParkourAreaManager* areas = ParkourAreaManager::Ins();
    int p = player ? player->stage : 0;
    int first = areas ? areas->startIndex : 0;
    int last = areas ? areas->LastAreaIndex() : 0;
    int s = p + placement.StageOffset;
    if (s > first) {
      start = s;
      end = s + placement.TotalStage;
    } else {
      start = first + placement.MinStage;
      end = start + placement.TotalStage;
    }
    // A run past the last area is shifted back whole. With the player at 10, StageOffset 2,
    // TotalStage 5 and last 14, 12 to 17 becomes 9 to 14.
    if (end > last) {
      end = last;
      start = last - placement.TotalStage;
    }
  }
  target->SetTesting(test);
  target->Connect(start, end);
}

void ParkourBotManager::UpdateBotPriority() {
  for (size_t i = 0; i < bots.size(); ++i)
    if (ParkourBot* b = bots[i].get()) b->SetPriority(static_cast<int>(i));
}

void ParkourBotManager::OnBotDisconnect(ParkourBot* leaving) {
  // Copied up front, so the notice and the log do not depend on the bot's profile once it has left
  // the list.
  std::string name = leaving->Profile()->Name;
  std::erase_if(bots, [leaving](const engine::Ref<ParkourBot>& b) { return !b.alive() || b.get() == leaving; });
  OnConnectNotify.Invoke(name, false);
  createDelayer.ResetNextTime();
  engine::Log::Info("Bot disconnect: " + name);
}

void ParkourBotManager::TurnOn() {
  on = true;
  for (int i = 0; i < startBotNum; ++i) CreateBot(false);
}

void ParkourBotManager::TurnOff() {
  // The list is moved out first, so a call to OnBotDisconnect during the recycling edits the
  // member list and not the one being walked.
  auto recycled = std::move(bots);
  bots.clear();
  for (auto& b : recycled)
    if (ParkourBot* live = b.get()) live->Recyle();
  on = false;
}

void ParkourBotManager::UpdateConfigs() {
  for (auto& b : bots)
    if (ParkourBot* live = b.get()) live->UpdateConfigs();
}

std::vector<std::shared_ptr<ProfileData>> ParkourBotManager::GetProfiles() const {
  std::vector<std::shared_ptr<ProfileData>> profiles;
  if (player) profiles.push_back(player);
  for (const auto& b : bots)
    if (ParkourBot* live = b.get()) profiles.push_back(live->Profile());
  // At equal stages the smaller LastTimeUpdate wins: 30 ranks ahead of 42. If that ties too, the
  // stable sort keeps the order of insertion, player first.
  std::stable_sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) {
    if (a->stage != b->stage) return a->stage > b->stage;
    return a->LastTimeUpdate < b->LastTimeUpdate;
  });
  return profiles;
}

ENGINE_REGISTER_COMPONENT(ParkourBotManager)

}  // namespace game
