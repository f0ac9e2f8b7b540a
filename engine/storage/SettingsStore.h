// SettingsStore: the player's key-value settings (integers, floats and strings) in one SQLite
// file, one row a key. Every write is committed before it returns; nothing is cached.
//
// Damage and trouble never cost stored progress:
// - a file that fails the full check at open (or is not a settings database) is kept aside
//   under a new name, and a new file is made from every setting that can still be read;
// - a file that can be read but not written (read-only folder or mount, full disk, file size
//   limit, a lock held by another program) is played from: new writes are kept in memory on
//   top of it, read back from there, said once in the log, and written as soon as the file
//   takes them. No write waits for a lock longer than a few milliseconds.
// - writes still kept in memory when the store closes go to <file>.unsaved, which the next
//   Open writes into the store.
// Depends on: engine/core/Log, SQLite (hidden in the .cpp).
// One thread at a time: the game's main thread owns the store.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>       // Required for: std::unique_ptr (pimpl)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();  // closes (see Close)
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens `file`, creating it and its folder when missing; safe when several processes create
  // the same file at once. Answers whether the file is in use (IsOpen); when it cannot be
  // opened at all the store runs from memory (logged) and tries the file again later.
  bool Open(const std::filesystem::path& file);
  // Writes what is kept in memory (waiting up to two seconds for a lock held elsewhere, else
  // into <file>.unsaved), then closes. Reads and writes afterwards go to memory.
  void Close();
  // True while the store reads from File() (false when closed or running from memory).
  bool IsOpen() const;
  // True while writes reach File() directly (false while they are kept in memory).
  bool IsWritable() const;
  // The file passed to the last Open; valid until the next Open.
  const std::filesystem::path& File() const;

  // Reads answer `defaultValue` when the key is missing, holds another kind, or cannot be read.
  // A float stored as NaN reads back as the default (SQLite keeps NaN as NULL).
  int GetInt(std::string_view key, int defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  std::string GetString(std::string_view key, std::string_view defaultValue = "");

  // Committed when they return (inside a transaction: when it ends). A write the file does not
  // take is kept in memory and written later (see above).
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Every key, in byte order.
  std::vector<std::string> Keys();

  // Several writes as one: between Begin and the matching Commit, writes are read back but
  // reach the file together at the outermost Commit, so that after a crash at any instant
  // either all of them or none are stored. Nestable.
  void BeginTransaction();
  void CommitTransaction();
  // Begin at construction, Commit at the end of the scope.
  class Transaction {
   public:
    explicit Transaction(SettingsStore& store) : store(&store) { store.BeginTransaction(); }
    ~Transaction() { store->CommitTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    SettingsStore* store;
  };

  // Writes kept in memory, not yet in the file.
  size_t PendingWrites() const;
  // Tries to write them now, without waiting for a lock; true when none are left.
  bool Flush();
  // Tries again when a second has passed since the last try, else does nothing (cheap). Every
  // use of the store calls it; a frame loop may too, for runs that seldom use the store.
  void Tick();

  // Reads the text of a <file>.unsaved: the number of changes it holds, or nullopt (with
  // `why`) when it is not such a file. For tests and fuzzing.
  static std::optional<size_t> ReadUnsavedText(std::string_view text, std::string* why = nullptr);

  // For tests: runs after each statement of a write reaches the database, with the statement's
  // number in its transaction (0 for the first).
  void SetStatementHook(std::function<void(int statement)> hook);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
