/*
 * Loads the catalogues in one coroutine, checks and repairs them, and only then reports them as
 * loaded. Beside that it reads and writes the player's stored values, where a setter stores first
 * and raises its event afterwards. Choosing a shop item reaches it as an event of the shop list,
 * which it passes on as a skin or bike event.
 */
#include "game/data/DataManagerB.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"
#include "game/data/StoredSettingKeysB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DataManagerB)

using engine::Log;
using engine::Str;

void DataManagerB::SetUp() {
  // World scenes replace one another; the catalogues and their events must stay.
  engine::DontDestroyOnLoad(this);
}

void DataManagerB::OnEnable() {
  // Enabling again must neither add the handler a second time, which would announce each choice
  // twice, nor load the catalogues again.
  if (enabledOnce) return;
  enabledOnce = true;
  ListShopDataB::OnChangeUsing.Add(this, [this](const std::string& id, ShopDataB* data) { OnChangeUsing(id, data); });
  StartCoroutine(IELoad());
}

// Writes its result through the reference after a wait, so the target must outlive the coroutine;
// the callers pass members of this object. A failed load leaves null there, is logged, and does
// not stop the caller.
template <class T>
engine::Routine DataManagerB::LoadInto(const char* name, std::shared_ptr<T>& into) {
  const std::string path = Str(kListFolder, "/", name);
  auto request = engine::Resources::LoadAsync<T>(path);
  co_await engine::WaitForOperation(request);
  into = request->asset();
  if (!into)
    Log::Error(Str("DataManagerB: the catalogue '", path, "' is missing or not a ", engine::TypeName<T>(),
                   " (see above); it stays empty and loading goes on"));
}

engine::Routine DataManagerB::IELoad() {
  // Each co_await below finishes one catalogue before the next starts. The flag stays false
  // throughout, since the pointers fill in one by one.
  isLoaded = false;
  co_await LoadInto<ListShopDataB>("Skins", shopSkins);
  co_await LoadInto<ListShopDataB>("Bikes", bikeDatas);
  co_await LoadInto<ListBoosterB>("Boosters", booters);
  co_await LoadInto<ListWorldDataB>("Worlds", worlds);
  co_await LoadInto<game::NameDatas>("Names", nameDatas);
  // Comes before the flag is set, so code that waits for IsLoaded sees the catalogues after their
  // repair.
  ValidateCatalogues();
  isLoaded = true;
}

// --- Stored values -------------------------------------------------------------------------

int DataManagerB::Coin() { return StoredSettingKeysB::COIN.Get(); }
// The value is stored before the event, so a handler that calls Coin reads the new amount. The
// event is raised even when the amount is the same as before.
void DataManagerB::SetCoin(int value) {
  StoredSettingKeysB::COIN.Set(value);
  OnChangeCoin.Invoke(value);
}
std::string DataManagerB::LastUnlockedStageID() {
  DataManagerB* data = Ins();
  // Being static, this can be called with no manager or before the worlds are loaded; both give an
  // empty ID.
  if (!data || !data->Worlds()) return {};
  auto last = data->Worlds()->GetLastUnlockedStage();
  return last ? last->ID : std::string();
}

int DataManagerB::StageUnlockedCount() { return StoredSettingKeysB::STAGE_UNLOCKED_COUNT.Get(); }
void DataManagerB::SetStageUnlockedCount(int value) {
  StoredSettingKeysB::STAGE_UNLOCKED_COUNT.Set(value);
}
float DataManagerB::FOVSeting() { return StoredSettingKeysB::FOV_SETING.Get(); }
void DataManagerB::SetFOVSeting(float value) {
  StoredSettingKeysB::FOV_SETING.Set(value);
  OnChangeFOV.Invoke(value);
}
float DataManagerB::SensitiveSeting() { return StoredSettingKeysB::SENSITIVE_SETING.Get(); }
void DataManagerB::SetSensitiveSeting(float value) {
  StoredSettingKeysB::SENSITIVE_SETING.Set(value);
  OnChangeSensitive.Invoke(value);
}
std::string DataManagerB::UserName() { return StoredSettingKeysB::USER_NAME.Get(); }
void DataManagerB::SetUserName(const std::string& value) {
  StoredSettingKeysB::USER_NAME.Set(value);
  OnUpdateUserName.Invoke(value);
}

bool DataManagerB::SpendCoin(int value) {
  const int coins = Coin();
  // Having exactly the price is enough: with 100 coins a price of 100 leaves 0, while a price of
  // 101 returns false and raises no event.
  if (coins < value) return false;
  SetCoin(engine::Mathf::SaturatingSub(coins, value));
  return true;
}

void DataManagerB::GetCoin(int value, int quantity) {
  // Only value changes the balance; quantity is just passed to the listeners. SetCoin raises
  // OnChangeCoin first, so OnGetCoin handlers find the coins already added.
  SetCoin(engine::Mathf::SaturatingAdd(Coin(), value));
  OnGetCoin.Invoke(quantity);
}

void DataManagerB::OnChangeUsing(const std::string& /*id*/, ShopDataB* data) {
  if (!data) return;
  Log::Info(Str("Using: ", data->Name));
  // The list reports its items as plain ShopDataB, so the kind is found by cast; an item that is
  // neither skin nor bike is logged and goes no further.
  if (auto* skin = dynamic_cast<SkinDataB*>(data)) OnChangeUsingSkin.Invoke(skin);
  if (auto* bike = dynamic_cast<BikeData*>(data)) OnChangeUsingBike.Invoke(bike);
}

// --- Catalogue check -----------------------------------------------------------------------

namespace {

std::string Named(const BaseData& data) { return Str("'", data.resourcePath(), "' (ID '", data.ID, "')"); }

// Walks FeaturesToOwn depth first; a link to a record still on the walk closes a loop, which
// is reported and cut so that owning cannot recurse forever.
class OwnLoopFinder {
 public:
  int found = 0;

  // For A owning B and B owning A, visiting A puts A and then B on the walk. B's link to A finds A
  // there, is reported as "A -> B -> A" and removed from B. Records in done are not walked again,
  // so one reached by two separate branches is neither repeated nor mistaken for a loop.
  void Visit(LockedFeatureData* record) {
    if (!record || done.count(record)) return;
    onWalk.push_back(record);
    // The size is read on each pass because the body can remove entries.
    for (size_t i = 0; i < record->FeaturesToOwn().size();) {
      LockedFeatureData* next = record->FeaturesToOwn()[i].get();
      auto at = std::find(onWalk.begin(), onWalk.end(), next);
      if (next && at != onWalk.end()) {
        std::string loop;
        for (auto it = at; it != onWalk.end(); ++it) loop += Str((*it)->ID, " -> ");
        loop += next->ID;
        Log::Error(Str("Catalogue: owning ", Named(*next), " leads back to it through FeaturesToOwn (", loop,
                       "); the link from '", record->ID, "' to '", next->ID, "' is dropped. Remove it from ",
                       record->resourcePath(), ".json"));
        ++found;
        record->RemoveFeatureToOwn(i);
        // The index stays: after the removal the next link has moved into this position.
        continue;
      }
      Visit(next);
      ++i;
    }
    // A finished record must leave the walk, or a later branch that also leads to it would look
    // like a loop.
    onWalk.pop_back();
    done.insert(record);
  }

 private:
  std::vector<LockedFeatureData*> onWalk;
  std::set<LockedFeatureData*> done;
};

}  // namespace

// Gathers the records first, then checks IDs, loops, managers and the first world in turn.
// Catalogues that failed to load are passed over here, as LoadInto has logged them. Loops and
// wrong managers are repaired in memory; ID and world problems are only reported.
int DataManagerB::ValidateCatalogues() {
  int problems = 0;

  // Every record that carries an ID, for the uniqueness check and the loop walk.
  std::vector<BaseData*> records;
  std::vector<LockedFeatureData*> features;
  // Features go into both lists because they can own others; worlds and boosters are added to
  // records alone.
  auto addFeature = [&](LockedFeatureData* f) {
    if (!f) return;
    records.push_back(f);
    features.push_back(f);
  };
  for (const auto& list : {shopSkins, bikeDatas})
    if (list)
      for (const auto& item : list->Datas) addFeature(item.get());
  if (worlds) {
    for (const auto& world : worlds->Datas) {
      if (!world) continue;
      records.push_back(world.get());
      for (const auto& stage : world->Datas) addFeature(stage.get());
    }
  }
  if (booters) {
    for (const auto& booster : booters->Datas) {
      if (!booster) continue;
      records.push_back(booster.get());
      // The vehicle of a flying booster is reached through the booster, so that its ID is checked
      // even when no shop list holds it.
      if (auto* fly = dynamic_cast<FlyBooster*>(booster.get()); fly && fly->FlyBike) addFeature(fly->FlyBike.get());
    }
  }

  std::map<std::string, BaseData*> byID;
  std::set<BaseData*> seen;
  for (BaseData* record : records) {
    if (record->ID.empty()) {
      Log::Error(Str("Catalogue: '", record->resourcePath(), "' has an empty ID; give it a unique one"));
      ++problems;
      // Leaving here keeps empty IDs out of the map, where two of them would also be reported as a
      // clash.
      continue;
    }
    // The jetpack rig may be shared by several boosters; one record listed twice is not a clash.
    if (!seen.insert(record).second) continue;
    // The first record with an ID stays in the map and later ones are compared with it, so three
    // different records sharing one ID count as two problems.
    auto [it, fresh] = byID.emplace(record->ID, record);
    if (!fresh) {
      Log::Error(Str("Catalogue: ID '", record->ID, "' of '", record->resourcePath(), "' is already used by '",
                     it->second->resourcePath(), "'; the two share their stored progress. Give each a unique ID"));
      ++problems;
    }
  }

  OwnLoopFinder loops;
  for (LockedFeatureData* f : features) loops.Visit(f);
  problems += loops.found;

  for (const auto& list : {shopSkins, bikeDatas}) {
    if (!list) continue;
    for (const auto& item : list->Datas) {
      if (!item) continue;
      auto manager = item->Manager();
      // Compares the list objects themselves, not their paths. An item with no loadable manager
      // gives null here and is assigned to this list as well.
      if (manager == list) continue;
      Log::Error(Str("Catalogue: ", Named(*item), " has Manager '",
                     item->ManagerPath().empty() ? std::string("none") : item->ManagerPath(),
                     "' but is listed in '", list->resourcePath(), "'; that list is used. Set its Manager to ",
                     list->resourcePath()));
      item->SetManager(list);
      ++problems;
    }
  }

  if (worlds) {
    if (worlds->Datas.empty() || !worlds->Datas.front()) {
      Log::Error(Str("Catalogue: '", worlds->resourcePath(), "' has no world; the game has no stage to start on"));
      // The first world is looked into only when it exists, so a missing one counts once.
      ++problems;
    } else if (worlds->Datas.front()->Datas.empty()) {
      Log::Error(Str("Catalogue: the first world ", Named(*worlds->Datas.front()), " of '", worlds->resourcePath(),
                     "' has no stage, and every stage lookup falls back to its first stage; give it at least one"));
      ++problems;
    }
  }

  if (problems > 0) Log::Warning(Str("Catalogue: ", problems, " problem(s) found in the catalogues (above)"));
  return problems;
}

}  // namespace game
