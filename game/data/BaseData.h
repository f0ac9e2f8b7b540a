// The family of catalogue records: BaseData (identity and display texts), LockedFeatureData
// (unlocked and owned, kept in stored settings under keys built from the ID) and
// ListBaseData<T> (an ordered list of records found by ID). All are data assets read from
// assets/resources; the code never writes them back, progress lives in stored settings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"
#include "engine/ui/Sprite.h"

namespace game {

class BaseData : public engine::DataAsset {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    v("ID", ID);
    v("Name", Name);
    v("Description", Description);
    v("Avatar", Avatar);
    v("SortPriority", SortPriority);
  }

  bool HasSameID(const BaseData& data) const { return ID == data.ID; }
  bool HasSameID(std::string_view compareID) const { return ID == compareID; }

  std::string ID;
  std::string Name;
  std::string Description;
  std::shared_ptr<engine::Sprite> Avatar;
  int SortPriority = 0;
};

// FeaturesToUnlock and FeaturesToOwn name other records by resource path, like any asset
// field in the files, but are resolved on first use rather than while loading: records of one
// catalogue point at each other (and an item points back at its list), which the loader would
// refuse as a reference back to a file it is still reading.
class LockedFeatureData : public BaseData {
 public:
  ENGINE_DATA_ASSET(LockedFeatureData)
  void Reflect(engine::FieldVisitor& v) override;

  std::string UNLOCK_KEY() const { return "FEATURE_UNLOCKED_" + ID; }
  std::string OWNED_KEY() const { return "FEATURE_OWNED_" + ID; }

  bool IsUnlocked() const;
  void SetIsUnlocked(bool value);
  bool IsOwned() const;
  void SetIsOwned(bool value);

  // Writes and raises even when already unlocked.
  void Unlock();
  // Back to DefaultUnlocked: an item unlocked by default stays unlocked.
  void Lock();
  // Unlocks when locked, unlocks and owns the dependent features, stores owned, raises OnOwned.
  virtual void Own(const std::string& placement);
  void UnlockNextFeatures();

  // Resolved records (null entries for paths that could not be loaded, logged once).
  const std::vector<std::shared_ptr<LockedFeatureData>>& FeaturesToUnlock();
  const std::vector<std::shared_ptr<LockedFeatureData>>& FeaturesToOwn();
  void SetFeaturesToUnlock(std::vector<std::shared_ptr<LockedFeatureData>> features);
  void SetFeaturesToOwn(std::vector<std::shared_ptr<LockedFeatureData>> features);
  // Drops the FeaturesToOwn entry at `index` (the catalogue check breaks a loop this way).
  void RemoveFeatureToOwn(size_t index);

  static inline engine::Event<const std::string&> OnUnlocked;
  static inline engine::Event<const std::string&> OnOwned;

  bool DefaultUnlocked = false;
  bool DefaultOwned = false;

 private:
  void Resolve();

  std::vector<std::string> unlockPaths;
  std::vector<std::string> ownPaths;
  std::vector<std::shared_ptr<LockedFeatureData>> toUnlock;
  std::vector<std::shared_ptr<LockedFeatureData>> toOwn;
  bool resolved = false;
};

// An ordered list of records; the order is the play order (stages, worlds) and the
// default-first rule of shop lists.
template <class T>
class ListBaseData : public BaseData {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    BaseData::Reflect(v);
    v("DataFolder", DataFolder);
    v("AvatarsFolder", AvatarsFolder);
    v("Datas", Datas);
  }

  // The first item with that ID, in list order; null when none has it.
  std::shared_ptr<T> GetData(std::string_view id) const {
    for (const auto& data : Datas)
      if (data && data->HasSameID(id)) return data;
    return nullptr;
  }
  bool Has(std::string_view id) const { return GetData(id) != nullptr; }

  // Authoring folders; nothing reads them at run time.
  std::string DataFolder;
  std::string AvatarsFolder;
  std::vector<std::shared_ptr<T>> Datas;
};

// A value that grows with a level.
struct FloatBooster {
  float boostValue = 0;
  float levelIncreaseValue = 0;
  void Reflect(engine::FieldVisitor& v) {
    v("boostValue", boostValue);
    v("levelIncreaseValue", levelIncreaseValue);
  }
  float GetBoostValue(int level) const { return boostValue + levelIncreaseValue * static_cast<float>(level); }
  std::string GetDescriptionPrefix(int level) const { return GetBoostValue(level) > 0 ? "+" : ""; }
};

struct IntBooster {
  int boostValue = 0;
  int levelIncreaseValue = 0;
  void Reflect(engine::FieldVisitor& v) {
    v("boostValue", boostValue);
    v("levelIncreaseValue", levelIncreaseValue);
  }
  int GetBoostValue(int level) const { return boostValue + levelIncreaseValue * level; }
  std::string GetDescriptionPrefix(int level) const { return GetBoostValue(level) > 0 ? "+" : ""; }
};

}  // namespace game
