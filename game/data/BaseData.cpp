/*
 * Keeps the unlocked and owned state of catalogue records in stored settings and spreads ownership
 * from one record to the records it names. Own drives the flow: it unlocks the record if needed,
 * has UnlockNextFeatures call Own on the dependents, then stores the owned flag and raises
 * OnOwned. Dependents start as resource paths, which Resolve turns into records on first access.
 * Nested Own calls share the counter ownDepth.
 */
#include "game/data/BaseData.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "orvextension/StoredSettingsExtension.h"

using OrvExtension::StoredSettingsExtension;

namespace game {

ENGINE_REGISTER_DATA_ASSET(LockedFeatureData)

namespace {
// Owning follows FeaturesToOwn recursively; the catalogue check removes loops at load, and
// this bound keeps records wired up in code from running away.
int ownDepth = 0;
constexpr int kMaxOwnDepth = 32;
}  // namespace

void LockedFeatureData::Reflect(engine::FieldVisitor& v) {
  BaseData::Reflect(v);
  v("DefaultUnlocked", DefaultUnlocked);
  v("DefaultOwned", DefaultOwned);
  v("FeaturesToUnlock", unlockPaths);
  v("FeaturesToOwn", ownPaths);
  // Newly read paths make the resolved records stale, so the next access loads them again.
  if (v.IsReading()) resolved = false;
}

bool LockedFeatureData::IsUnlocked() const { return StoredSettingsExtension::GetBool(UNLOCK_KEY(), DefaultUnlocked); }
// Stores the flag without raising OnUnlocked; Unlock is the one that announces.
void LockedFeatureData::SetIsUnlocked(bool value) { StoredSettingsExtension::SetBool(UNLOCK_KEY(), value); }
bool LockedFeatureData::IsOwned() const { return StoredSettingsExtension::GetBool(OWNED_KEY(), DefaultOwned); }
void LockedFeatureData::SetIsOwned(bool value) { StoredSettingsExtension::SetBool(OWNED_KEY(), value); }

void LockedFeatureData::Unlock() {
  StoredSettingsExtension::SetBool(UNLOCK_KEY(), true);
  OnUnlocked.Invoke(ID);
}

void LockedFeatureData::Lock() { StoredSettingsExtension::SetBool(UNLOCK_KEY(), DefaultUnlocked); }

void LockedFeatureData::Own(const std::string& /*placement*/) {
  // Owning writes several records (unlocks, owned, what it unlocks in turn): all or none.
  engine::PlayerPrefs::Transaction together;
  if (!IsUnlocked()) Unlock();
  // Dependents are owned before this record is stored as owned, so their OnOwned events come
  // before its own.
  UnlockNextFeatures();
  SetIsOwned(true);
  OnOwned.Invoke(ID);
}

void LockedFeatureData::UnlockNextFeatures() {
  // The record that meets the bound still becomes owned, because its Own goes on after this
  // return; only its dependents are left out. In a straight chain of 40 records the first runs at
  // depth 0 and the 33rd at depth 32, so 33 become owned.
  if (ownDepth >= kMaxOwnDepth) {
    engine::Log::Error(engine::Str("LockedFeatureData: owning '", ID, "' went ", kMaxOwnDepth,
                                   " records deep through FeaturesToOwn; a loop? The rest is skipped"));
    return;
  }
  for (const auto& feature : FeaturesToUnlock())
    if (feature) feature->Unlock();
  // Copied: owning may run a shop item's override, which must not see this list change.
  const auto owned = FeaturesToOwn();
  ++ownDepth;
  for (const auto& feature : owned)
    if (feature) feature->Own("");
  --ownDepth;
}

void LockedFeatureData::Resolve() {
  if (resolved) return;
  // Set whatever the loads yield, so a path that fails is logged once and not on each access.
  resolved = true;
  auto load = [this](const std::vector<std::string>& paths, const char* field) {
    std::vector<std::shared_ptr<LockedFeatureData>> out;
    for (const std::string& path : paths) {
      auto record = engine::Resources::Load<LockedFeatureData>(path);
      if (!record)
        engine::Log::Error(engine::Str("LockedFeatureData '", resourcePath(), "' (", ID, "): ", field, " names '", path,
                                       "', which is not a loadable record; that entry is skipped"));
      // A failed path stays as a null entry, so an index means the same entry in the path list and
      // in the record list.
      out.push_back(std::move(record));
    }
    return out;
  };
  toUnlock = load(unlockPaths, "FeaturesToUnlock");
  toOwn = load(ownPaths, "FeaturesToOwn");
}

const std::vector<std::shared_ptr<LockedFeatureData>>& LockedFeatureData::FeaturesToUnlock() {
  Resolve();
  return toUnlock;
}

const std::vector<std::shared_ptr<LockedFeatureData>>& LockedFeatureData::FeaturesToOwn() {
  Resolve();
  return toOwn;
}

void LockedFeatureData::SetFeaturesToUnlock(std::vector<std::shared_ptr<LockedFeatureData>> features) {
  // Without this, the next getter would resolve the paths and overwrite the records set here.
  Resolve();
  unlockPaths.clear();
  for (const auto& f : features) unlockPaths.push_back(f ? f->resourcePath() : std::string());
  toUnlock = std::move(features);
}

void LockedFeatureData::SetFeaturesToOwn(std::vector<std::shared_ptr<LockedFeatureData>> features) {
  Resolve();
  ownPaths.clear();
  for (const auto& f : features) ownPaths.push_back(f ? f->resourcePath() : std::string());
  toOwn = std::move(features);
}

void LockedFeatureData::RemoveFeatureToOwn(size_t index) {
  Resolve();
  // Both lists lose the same index, which keeps them in step; an index past the end changes
  // nothing.
  if (index < toOwn.size()) toOwn.erase(toOwn.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < ownPaths.size()) ownPaths.erase(ownPaths.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace game
