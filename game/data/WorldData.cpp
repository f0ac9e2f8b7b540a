/*
 * Treats the worlds as one chain of stages and finds places in it by walking the nested lists on
 * each call, so no index is cached. GetIndex and GetStage agree only because both skip a null
 * world and count each stage slot in the same order; change them together. The selected world is
 * kept in a stored setting, while unlock state is asked of the stages themselves.
 */
#include "game/data/WorldData.h"

#include "game/data/StoredSettingKeysB.h"

namespace game {

ENGINE_REGISTER_DATA_ASSET(StageData)
ENGINE_REGISTER_DATA_ASSET(ListStageData)
ENGINE_REGISTER_DATA_ASSET(ThemeConfigB)
ENGINE_REGISTER_DATA_ASSET(WorldDataB)
ENGINE_REGISTER_DATA_ASSET(ListWorldDataB)
ENGINE_REGISTER_DATA_ASSET(NameDatas)

std::shared_ptr<StageData> WorldDataB::GetLastUnlockedStage() const {
  for (auto it = Datas.rbegin(); it != Datas.rend(); ++it)
    if (*it && (*it)->IsUnlocked()) return *it;
  return nullptr;
}

std::string ListWorldDataB::SelectedWorldID() const {
  return StoredSettingKeysB::SELECTED_WORLD_ID.Get();
}

void ListWorldDataB::SetSelectedWorldID(const std::string& value) {
  StoredSettingKeysB::SELECTED_WORLD_ID.Set(value);
}

std::shared_ptr<StageData> ListWorldDataB::FirstLand() const {
  if (Datas.empty() || !Datas.front() || Datas.front()->Datas.empty()) return nullptr;
  return Datas.front()->Datas.front();
}

std::shared_ptr<WorldDataB> ListWorldDataB::FindWorld(const std::string& landId) const {
  for (const auto& world : Datas)
    if (world && world->Has(landId)) return world;
  return Datas.empty() ? nullptr : Datas.front();
}

void ListWorldDataB::ResetDatas() {
  SetSelectedWorldID("");
  for (const auto& world : Datas) {
    if (!world) continue;
    for (const auto& stage : world->Datas)
      if (stage) stage->Lock();
  }
}

std::shared_ptr<StageData> ListWorldDataB::GetLastUnlockedStage() const {
  // Walking backwards lets gaps in the progress pass: with only stages 0 and 5 unlocked, the
  // answer is stage 5.
  for (auto it = Datas.rbegin(); it != Datas.rend(); ++it) {
    if (!*it) continue;
    if (auto stage = (*it)->GetLastUnlockedStage()) return stage;
  }
  return FirstLand();
}

int ListWorldDataB::GetLastUnlockedStageIndex() const {
  auto stage = GetLastUnlockedStage();
  return stage ? GetIndex(stage->ID) : 0;
}

int ListWorldDataB::GetIndex(const std::string& stageID) const {
  int counter = 0;
  for (const auto& world : Datas) {
    if (!world) continue;
    for (const auto& stage : world->Datas) {
      if (stage && stage->ID == stageID) return counter;
      // A null stage still takes a number, a null world takes none. With worlds of 3 and 4 stages,
      // the second stage of the second world gets 3 + 1 = 4.
      ++counter;
    }
  }
  return 0;
}

std::shared_ptr<StageData> ListWorldDataB::GetStage(int stageIndex) const {
  int counter = 0;
  for (const auto& world : Datas) {
    if (!world) continue;
    for (const auto& stage : world->Datas) {
      if (counter == stageIndex) return stage;
      ++counter;
    }
  }
  // A negative index ends here too, since the counter starts at 0 and only grows.
  return FirstLand();
}

int ListWorldDataB::GetTotalStage() const {
  int total = 0;
  for (const auto& world : Datas)
    if (world) total += static_cast<int>(world->Datas.size());
  return total;
}

}  // namespace game
