/*
 * Chooses between a store supplied by the caller and a default one opened on first need, and
 * forwards ticking and closing without opening a file just for that.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

SettingsStore* used = nullptr;
bool defaultOpened = false;

SettingsStore& DefaultStore() {
  static SettingsStore store;
  if (!defaultOpened) {
    defaultOpened = true;
    store.Open(DataFolder::Get() / "settings.db");
  }
  return store;
}

}  // namespace

void PlayerPrefs::Use(SettingsStore* store) { used = store; }

SettingsStore* PlayerPrefs::Store() { return used != nullptr ? used : &DefaultStore(); }

void PlayerPrefs::CloseDefault() {
  // The flag is tested first because DefaultStore would itself open the file.
  if (defaultOpened) DefaultStore().Close();
}

void PlayerPrefs::Tick() {
  if (used != nullptr)
    used->Tick();
  else if (defaultOpened)
    DefaultStore().Tick();
}

}  // namespace engine
