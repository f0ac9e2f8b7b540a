#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>         // Required for: gmtime_r, strftime (kept-aside file names)
#include <functional>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Persistence.h"

namespace engine {
namespace {

// Stored in the `kind` column; a read of another kind answers the caller's default.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

enum class Connect { Ok, Unreadable, Failed };

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a cached statement however the caller leaves.
struct StatementUse {
  sqlite3_stmt* statement;
  ~StatementUse() { sqlite3_reset(statement); }
};

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

}  // namespace

struct SettingsStore::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  bool backedByFile = false;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Impl() { Disconnect(); }

  void Disconnect() {
    for (sqlite3_stmt** statement : {&select, &upsert, &remove, &removeAll}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
    backedByFile = false;
  }

  std::string Error() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs a one-shot statement; `row` sees each result row.
  int Run(const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (row) row(statement);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // WAL with synchronous=NORMAL: a commit is in the WAL file (the OS's cache) before the write
  // returns, so a crashed or killed process loses nothing that had returned. Only a power cut
  // can drop the last commits; FULL would fsync every write, too slow for per-frame settings.
  int SetJournal(const std::string& target) {
    std::string mode;
    int rc = Run("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
      mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    });
    if (rc != SQLITE_OK) return rc;
    if (mode != "wal" && target != ":memory:") {
      Log::Warning(Str("Settings: '", target, "' runs in journal mode '", mode,
                       "' (no WAL on this file system); writes stay safe but are slower"));
    }
    return Run("PRAGMA synchronous=NORMAL");
  }

  // Opens `target` and checks it is our database, or an empty one that gets our table.
  Connect ConnectTo(const std::string& target, std::string& why) {
    int rc = sqlite3_open_v2(target.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      why = Error();
      return Connect::Failed;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    auto fail = [&](int code) {
      why = Error();
      return IsCorruption(code) ? Connect::Unreadable : Connect::Failed;
    };

    // Cheap on a settings-sized file, and it finds a damaged file now rather than at a later read.
    std::string check;
    rc = Run("PRAGMA quick_check(1)", [&](sqlite3_stmt* s) {
      check = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
      why = Str("integrity check: ", check);
      return Connect::Unreadable;
    }

    int tables = 0;
    std::string columns;
    rc = Run("SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK) {
      rc = Run("PRAGMA table_info(settings)", [&](sqlite3_stmt* s) {
        columns += Str(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), ':',
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), ':', sqlite3_column_int(s, 5), ' ');
      });
    }
    if (rc != SQLITE_OK) return fail(rc);
    // Checked before anything is written: a file we keep aside must keep its bytes.
    if (tables != 0 && columns != "key:TEXT:1 kind:INTEGER:0 value::0 ") {
      why = columns.empty() ? "it holds no settings table" : Str("its settings table has other columns (", columns, ")");
      return Connect::Unreadable;
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
      // Keep serving the stored progress; writes will fail and log.
      Log::Warning(Str("Settings: '", target, "' is read-only; changes will not be saved. Make the file writable."));
    } else if ((rc = SetJournal(target)) != SQLITE_OK) {
      return fail(rc);
    }
    if (tables == 0) {
      rc = Run(kCreateTable);
      if (rc == SQLITE_OK) rc = Run(Str("PRAGMA user_version=", kSchemaVersion).c_str());
      if (rc != SQLITE_OK) return fail(rc);
    }

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&select, "SELECT kind, value FROM settings WHERE key = ?1"},
        {&upsert,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&remove, "DELETE FROM settings WHERE key = ?1"},
        {&removeAll, "DELETE FROM settings"},
    };
    for (auto [statement, sql] : statements) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return fail(rc);
    }
    return Connect::Ok;
  }

  // Moves the unreadable file (and its WAL side files) aside; never deletes player data.
  bool KeepAside(const std::string& why) {
    std::error_code error;
    std::filesystem::path aside = file.string() + ".corrupt-" + UtcStamp();
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
      aside = Str(file.string(), ".corrupt-", UtcStamp(), '-', n);
    }
    std::filesystem::rename(file, aside, error);
    if (error) {
      Log::Error(Str("Settings: '", file.string(), "' cannot be read (", why, ") and cannot be moved aside (",
                     error.message(), "); keeping settings in memory for this run. Free the folder or move the file by hand."));
      return false;
    }
    for (const char* side : {"-wal", "-shm"}) {
      std::filesystem::path from = file.string() + side;
      if (std::filesystem::exists(from, error)) std::filesystem::rename(from, aside.string() + side, error);
    }
    Log::Error(Str("Settings: '", file.string(), "' cannot be read (", why, "); kept it aside as '", aside.string(),
                   "' and started a fresh settings file '", file.string(), "'"));
    return true;
  }

  void UseMemory() {
    Disconnect();
    std::string why;
    if (ConnectTo(":memory:", why) != Connect::Ok) {
      Log::Error(Str("Settings: no in-memory store either (", why, "); settings will not be kept"));
      Disconnect();
    }
  }

  bool OpenFile() {
    Disconnect();
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);

    std::string why;
    Connect result = ConnectTo(file.string(), why);
    if (result == Connect::Unreadable) {
      Disconnect();
      if (KeepAside(why)) result = ConnectTo(file.string(), why);
    }
    if (result == Connect::Ok) {
      backedByFile = true;
      return true;
    }
    if (result == Connect::Failed) {
      Log::Error(Str("Settings: cannot open '", file.string(), "' (", why,
                     "); keeping settings in memory for this run. Check the data folder is writable."));
    }
    UseMemory();
    return false;
  }

  // A file damaged while open gets the same treatment as at open.
  void Recover(int rc) {
    if (!IsCorruption(rc) || !backedByFile) return;
    std::string why = Error();
    Disconnect();
    if (KeepAside(why)) {
      OpenFile();
    } else {
      UseMemory();
    }
  }

  // Binds the key and steps the statement; answers the step's result code.
  template <class Bind>
  int Step(sqlite3_stmt* statement, std::string_view key, Bind&& bind) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bind(statement);
    return sqlite3_step(statement);
  }

  // Answers read(row) when `key` holds `kind` (any kind when none is given), else `fallback`.
  template <class Read, class T>
  T Get(std::string_view key, std::optional<Kind> kind, Read&& read, T fallback) {
    if (db == nullptr) return fallback;
    int rc;
    {
      StatementUse use{select};
      rc = Step(select, key, [](sqlite3_stmt*) {});
      if (rc == SQLITE_ROW) {
        bool wrongKind = kind && (sqlite3_column_int(select, 0) != static_cast<int>(*kind) ||
                                  sqlite3_column_type(select, 1) == SQLITE_NULL);
        if (wrongKind) return fallback;
        return read(select);
      }
      if (rc == SQLITE_DONE) return fallback;
      Log::Error(Str("Settings: cannot read '", key, "' from '", file.string(), "' (", Error(), "); using the default"));
    }
    Recover(rc);
    return fallback;
  }

  template <class Bind>
  void Write(const char* what, sqlite3_stmt* statement, std::string_view key, Bind&& bind) {
    if (db == nullptr) {
      Log::Error(Str("Settings: ", what, " '", key, "' skipped, no store is open"));
      return;
    }
    int rc;
    {
      StatementUse use{statement};
      rc = Step(statement, key, bind);
      if (rc == SQLITE_DONE) {
        Persistence::NoteWrite();
        return;
      }
      Log::Error(Str("Settings: cannot ", what, " '", key, "' in '", file.string(), "' (", Error(),
                     "); the old value stays. Check free space and that the data folder is writable."));
    }
    Recover(rc);
  }

  template <class BindValue>
  void Set(std::string_view key, Kind kind, BindValue&& bindValue) {
    Write("save", upsert, key, [&](sqlite3_stmt* s) {
      sqlite3_bind_int(s, 2, static_cast<int>(kind));
      bindValue(s);
    });
  }
};

SettingsStore::SettingsStore() : impl(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() = default;

bool SettingsStore::Open(const std::filesystem::path& file) {
  impl->file = file;
  return impl->OpenFile();
}

void SettingsStore::Close() { impl->Disconnect(); }
bool SettingsStore::IsOpen() const { return impl->backedByFile; }
const std::filesystem::path& SettingsStore::File() const { return impl->file; }

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
  return impl->Get(key, Kind::Int, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); }, defaultValue);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
  return impl->Get(key, Kind::Float, [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 1)); },
                   defaultValue);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
  return impl->Get(
      key, Kind::String,
      [](sqlite3_stmt* s) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        return std::string(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
      },
      std::string(defaultValue));
}

void SettingsStore::SetInt(std::string_view key, int value) {
  impl->Set(key, Kind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  impl->Set(key, Kind::Float, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  impl->Set(key, Kind::String, [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

bool SettingsStore::HasKey(std::string_view key) { return impl->Get(key, std::nullopt, [](sqlite3_stmt*) { return true; }, false); }

void SettingsStore::DeleteKey(std::string_view key) {
  impl->Write("delete", impl->remove, key, [](sqlite3_stmt*) {});
}

void SettingsStore::DeleteAll() {
  if (impl->db == nullptr) return;
  StatementUse use{impl->removeAll};
  if (sqlite3_step(impl->removeAll) != SQLITE_DONE) {
    Log::Error(Str("Settings: cannot delete all keys in '", impl->file.string(), "' (", impl->Error(), ")"));
  }
}

}  // namespace engine
