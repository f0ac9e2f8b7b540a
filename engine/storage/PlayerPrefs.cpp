#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

SettingsStore* used = nullptr;

SettingsStore& DefaultStore() {
  static SettingsStore store;
  if (!store.IsOpen() && store.File().empty()) store.Open(DataFolder::Get() / "settings.db");
  return store;
}

}  // namespace

void PlayerPrefs::Use(SettingsStore* store) { used = store; }

SettingsStore* PlayerPrefs::Store() { return used != nullptr ? used : &DefaultStore(); }

}  // namespace engine
