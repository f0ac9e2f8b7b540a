// PlayerPrefs: static access to the game's stored settings, for code that has no store at hand.
// With no store given through Use, it opens DataFolder::Get()/"settings.db" on the first call.
// Depends on: SettingsStore, DataFolder. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/SettingsStore.h"

namespace engine {

class PlayerPrefs {
 public:
  // Routes every call to `store` (not owned; it must outlive its use here). nullptr goes back
  // to the default file store.
  static void Use(SettingsStore* store);
  // The store in use, opening the default one when none is; never null.
  static SettingsStore* Store();
  // Closes the default store if it was opened (see SettingsStore::Close), at the end of a run.
  static void CloseDefault();
  // SettingsStore::Tick of the store in use, opening none.
  static void Tick();

  static int GetInt(std::string_view key, int defaultValue = 0) { return Store()->GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store()->GetFloat(key, defaultValue); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store()->GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Store()->SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store()->SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store()->SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store()->HasKey(key); }
  static void DeleteKey(std::string_view key) { Store()->DeleteKey(key); }
  static void DeleteAll() { Store()->DeleteAll(); }

  // Every write is committed when it returns; this only tries again to write what the file
  // did not take (see SettingsStore), without waiting.
  static void Save() { Store()->Flush(); }

  // Several writes as one, committed together at the end of the scope (see SettingsStore):
  //   { engine::PlayerPrefs::Transaction together; SetInt("a", 1); SetInt("b", 2); }
  class Transaction {
   public:
    Transaction() : inner(*Store()) {}

   private:
    SettingsStore::Transaction inner;
  };
};

}  // namespace engine
