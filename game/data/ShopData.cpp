/*
 * Puts shop items in use, owns them and tracks their progress, with the results kept in
 * PlayerPrefs. An item finds its list through Manager and leaves the choice to it: the list stores
 * the chosen ID and raises OnChangeUsing. Owning an item also puts it in use.
 */
#include "game/data/ShopData.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/PlayerPrefs.h"

using API::LogEvent::FirebaseLogger;

namespace game {

ENGINE_REGISTER_DATA_ASSET(SkinDataB)
ENGINE_REGISTER_DATA_ASSET(BikeData)
ENGINE_REGISTER_DATA_ASSET(HatDataB)
ENGINE_REGISTER_DATA_ASSET(ListShopDataB)

void ShopDataB::Reflect(engine::FieldVisitor& v) {
  LockedFeatureData::Reflect(v);
  // An item whose list is known only as an object still needs a path to be written.
  if (!v.IsReading() && managerPath.empty())
    if (auto list = manager.lock()) managerPath = list->resourcePath();
  v("Manager", managerPath);
  v("Price", Price);
  v("TotalUnlockProgress", TotalUnlockProgress);
  v("UnlockStage", UnlockStage);
  // Drops the list found under the old path, so that Manager looks it up again.
  if (v.IsReading()) manager.reset();
}

// The item does not keep its list alive: if the list is gone, it is loaded again by path. A failed
// load is not remembered, so each call tries and logs again.
std::shared_ptr<ListShopDataB> ShopDataB::Manager() {
  if (auto list = manager.lock()) return list;
  if (managerPath.empty()) return nullptr;
  auto list = engine::Resources::Load<ListShopDataB>(managerPath);
  if (!list)
    engine::Log::Error(engine::Str("ShopDataB '", resourcePath(), "' (", ID, "): Manager '", managerPath,
                                   "' is not a shop list; point it at the list that holds the item"));
  manager = list;
  return list;
}

void ShopDataB::SetManager(const std::shared_ptr<ListShopDataB>& list) {
  manager = list;
  managerPath = list ? list->resourcePath() : std::string();
}

bool ShopDataB::IsUsing() {
  auto list = Manager();
  return list && ID == list->UsingID();
}

void ShopDataB::Use() {
  FirebaseLogger::LogEvent("use_shop_item", API::LogEvent::Parameter("id", ID));
  auto list = Manager();
  if (!list) {
    engine::Log::Error(engine::Str("ShopDataB '", resourcePath(), "' (", ID,
                                   "): it has no Manager list, so it cannot be put in use"));
    return;
  }
  list->Use(this);
}

void ShopDataB::Own(const std::string& placement) {
  engine::PlayerPrefs::Transaction together;  // owned and in use, together
  // Dependents that are shop items run their own Own, Use included, in here. This item's Use comes
  // after, so within a shared list this item ends up in use.
  LockedFeatureData::Own(placement);
  FirebaseLogger::LogEvent("own", std::vector<API::LogEvent::Parameter>{{"id", ID}, {"placement", placement}});
  Use();
}

int ShopDataB::UnlockProgress() const { return engine::PlayerPrefs::GetInt("get_skin_progress_" + ID, 0); }
void ShopDataB::SetUnlockProgress(int value) { engine::PlayerPrefs::SetInt("get_skin_progress_" + ID, value); }

float ShopDataB::UnlockPercent() const {
  // Converted before dividing, so 3 of 4 gives 0.75 and not 0.
  return static_cast<float>(UnlockProgress()) / static_cast<float>(TotalUnlockProgress);
}

// Until a choice is stored, the first item counts as the one in use, so IsUsing is true for it.
std::string ListShopDataB::UsingID() const {
  const std::string fallback = (!Datas.empty() && Datas.front()) ? Datas.front()->ID : std::string();
  return engine::PlayerPrefs::GetString(usingKey(), fallback);
}

std::shared_ptr<ShopDataB> ListShopDataB::Using() const {
  // A stored ID that matches no item of the list also leads to the first item.
  if (auto found = GetData(UsingID())) return found;
  return Datas.empty() ? nullptr : Datas.front();
}

void ListShopDataB::Use(ShopDataB* data) {
  if (!data) return;
  // Read before the write, because listeners receive the previous ID along with the new item.
  const std::string last = UsingID();
  engine::PlayerPrefs::SetString(usingKey(), data->ID);
  OnChangeUsing.Invoke(last, data);
}

std::shared_ptr<ShopDataB> ListShopDataB::LockedSkin() const {
  for (const auto& data : Datas)
    if (data && !data->IsUnlocked()) return data;
  return nullptr;
}

std::vector<std::shared_ptr<ShopDataB>> ListShopDataB::GetCanOwnSkins() const {
  std::vector<std::shared_ptr<ShopDataB>> out;
  for (const auto& data : Datas)
    if (data && data->IsUnlocked() && !data->IsOwned()) out.push_back(data);
  return out;
}

// Goes by ownership: an item that is unlocked but not owned is included, though LockedSkin would
// pass it over.
std::vector<std::shared_ptr<ShopDataB>> ShopDataExtension::LockedDatas(
    const std::vector<std::shared_ptr<ShopDataB>>& datas) {
  std::vector<std::shared_ptr<ShopDataB>> out;
  for (const auto& data : datas)
    if (data && !data->IsOwned()) out.push_back(data);
  return out;
}

}  // namespace game
