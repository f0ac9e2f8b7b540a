// SettingsStore: the player's key-value settings (integers, floats and strings) in one SQLite
// file, one row a key. Every write is committed before it returns; nothing is cached.
// A file that cannot be read is kept aside under a new name and replaced by a fresh one.
// Depends on: engine/core/Log, SQLite (hidden in the .cpp).
// One thread at a time: the game's main thread owns the store.
#pragma once

#include <filesystem>
#include <memory>       // Required for: std::unique_ptr (pimpl)
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens `file`, creating it and its folder when missing. A file that is not a settings
  // database (garbage, corrupt, another schema) is renamed to <file>.corrupt-<UTC time> and a
  // fresh one is started, with an error line naming both. Answers false when `file` cannot be
  // used at all; the store then keeps values in memory for this run so the game still works.
  bool Open(const std::filesystem::path& file);
  void Close();
  // True while the store is backed by File() (false when closed or running from memory).
  bool IsOpen() const;
  // The file passed to the last Open; valid until the next Open.
  const std::filesystem::path& File() const;

  // Reads answer `defaultValue` when the key is missing, holds another kind, or cannot be read.
  // A float stored as NaN reads back as the default (SQLite keeps NaN as NULL).
  int GetInt(std::string_view key, int defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  std::string GetString(std::string_view key, std::string_view defaultValue = "");

  // Committed when they return. A failed write (disk full, read-only) logs an error and the
  // old value stays.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
