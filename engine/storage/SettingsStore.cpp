/*
 * Keeps typed settings (int, float, text) by key in an SQLite file and falls back to memory while
 * that file cannot be written. A write becomes a ChangeSet and goes to the open transaction's
 * `batch`, or through Commit to the database, or to `pending` when the database does not take it.
 * Reads look in that order of newness: `batch`, `pending`, then the file. Retry, called by reads,
 * writes and Tick, hands `pending` to Flush once the retry time has come. Opening checks the file,
 * rebuilds a damaged one and takes in the .unsaved file, which Close writes when changes are still
 * waiting. Setters called before Open collect in `pending` too.
 */
#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>         // Required for: gmtime_r, strftime (kept-aside file names)
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/storage/Persistence.h"

namespace engine {
namespace {

// Stored in the `kind` column; a read of another kind answers the caller's default.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

// Stamped into a new file as user_version. ConnectTo recognises a file by its table columns, not
// by this number.
constexpr int kSchemaVersion = 1;
// `value` has no declared type, so SQLite stores what was bound without converting it: the text
// "1" stays text. ConnectTo compares the columns with a fixed string, so a change here needs the
// same change there.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
// A write never waits longer for a lock held elsewhere: it is kept in memory instead.
constexpr int kWriteWaitMs = 5;
// Opening waits for another process creating the same file.
constexpr int kOpenWaitMs = 2000;
// Close can wait longer than a normal write, as this is the last try before the changes go to the
// .unsaved file.
constexpr int kCloseWaitMs = 2000;
// The shortest time between two tries that Retry makes; without it every read during an outage
// would try the file again.
constexpr auto kRetryInterval = std::chrono::seconds(1);
// A settings file of this game is a few kilobytes; the full check reads every page.
constexpr std::uintmax_t kFullCheckBytes = 16u << 20;
// Limit for reading the .unsaved file back: 16 << 20 is 16777216 bytes.
constexpr size_t kUnsavedFileBytes = 16u << 20;

using Value = std::variant<int, double, std::string>;

// Relies on the order of the alternatives in Value: int has index 0 and gives Kind::Int (1),
// double gives 2, std::string gives 3. Reordering the variant would change the numbers stored in
// existing files.
Kind KindOf(const Value& v) { return static_cast<Kind>(v.index() + 1); }

// Writes not yet in the file: a value, or nullopt for a deleted key; `clearAll` drops every
// key stored before them.
struct ChangeSet {
  // Comes before `entries` in time: the clear runs first, so keys set after a DeleteAll survive
  // it.
  bool clearAll = false;
  // One entry per key, the latest write winning, so setting a key a hundred times while the file
  // is locked leaves one change to write.
  std::map<std::string, std::optional<Value>, std::less<>> entries;

  bool empty() const { return !clearAll && entries.empty(); }
  // Counts the clear as one change, so a clear with one set key gives 2 and ApplyToDb wraps the
  // two in a transaction.
  size_t size() const { return entries.size() + (clearAll ? 1 : 0); }
  // Puts `later` on top of this set. With {a=1} here and a clear plus {b=2} in `later`, the result
  // is a clear plus {b=2}; without the clear it would be {a=1, b=2}.
  void Merge(ChangeSet&& later) {
    if (later.clearAll) {
      entries.clear();
      clearAll = true;
    }
    for (auto& [key, value] : later.entries) entries.insert_or_assign(key, std::move(value));
    // Emptied explicitly, because a move leaves the `clearAll` flag as it was.
    later = {};
  }
  // Set: the change of `key` here (a value or deleted); null: this set says nothing of it.
  const std::optional<Value>* Find(std::string_view key) const {
    static const std::optional<Value> deleted;
    if (auto it = entries.find(key); it != entries.end()) return &it->second;
    return clearAll ? &deleted : nullptr;
  }
};

// The .unsaved file: {"version": 1, "clearAll": bool, "changes": [{"key": k, "kind": 1|2|3,
// "value": v} or {"key": k, "deleted": true}...]}. Nullopt (with `why`) when it is not one.
std::optional<ChangeSet> ReadUnsaved(std::string_view text, std::string_view source, std::string& why) {
  // `why` is filled by the parser when this fails; the later checks fill it through `bad`.
  auto doc = ParseOutsideJson(text, source, &why, JsonLimits{kUnsavedFileBytes, 8});
  if (!doc) return std::nullopt;
  auto bad = [&](std::string what) {
    why = Str(source, ": ", what);
    return std::nullopt;
  };
  if (!doc->is_object()) return bad("not a JSON object");
  ChangeSet read;
  if (auto it = doc->find("clearAll"); it != doc->end()) {
    if (!it->is_boolean()) return bad("\"clearAll\" is not true or false");
    read.clearAll = it->get<bool>();
  }
  auto list = doc->find("changes");
  if (list == doc->end() || !list->is_array()) return bad("no \"changes\" list");
  // One bad entry rejects the whole file, so a caller never gets half of the changes. A key listed
  // twice keeps its last change.
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    auto key = entry.is_object() ? entry.find("key") : entry.end();
    if (!entry.is_object() || key == entry.end() || !key->is_string())
      return bad(Str("change ", i, " has no text \"key\""));
    std::string name = key->get<std::string>();
    // An entry with "deleted" needs no kind or value; they are not looked at.
    if (auto deleted = entry.find("deleted"); deleted != entry.end()) {
      if (*deleted != true) return bad(Str("change ", i, ": \"deleted\" must be true"));
      read.entries.insert_or_assign(std::move(name), std::nullopt);
      continue;
    }
    auto kind = entry.find("kind");
    auto value = entry.find("value");
    if (kind == entry.end() || !kind->is_number_integer() || value == entry.end())
      return bad(Str("change ", i, " has no \"kind\" and \"value\""));
    const int64_t k = kind->get<int64_t>();
    // The number is read as 64 bits and checked against the range of int first, so 3000000000 is
    // refused instead of wrapping to a negative value. A float accepts a whole number too: kind 2
    // with value 3 reads as 3.0.
    if (k == static_cast<int>(Kind::Int) && value->is_number_integer() &&
        value->get<int64_t>() >= std::numeric_limits<int>::min() && value->get<int64_t>() <= std::numeric_limits<int>::max())
      read.entries.insert_or_assign(std::move(name), Value(static_cast<int>(value->get<int64_t>())));
    else if (k == static_cast<int>(Kind::Float) && value->is_number())
      read.entries.insert_or_assign(std::move(name), Value(value->get<double>()));
    else if (k == static_cast<int>(Kind::String) && value->is_string())
      read.entries.insert_or_assign(std::move(name), Value(value->get<std::string>()));
    else
      return bad(Str("change ", i, ": the value is not of kind ", k));
  }
  return read;
}

// File: the database takes writes. ReadOnly: the database is open but changes wait in `pending`.
// Memory: no database, and Flush tries to open it again. Closed: no file is being tried, so Retry
// does nothing.
enum class Mode { Closed, File, ReadOnly, Memory };
// Unreadable means the content is damaged or is not our table, and leads to Repair. Failed covers
// locks, permissions and other errors, where the file must stay as it is.
enum class Connect { Ok, Unreadable, Failed };

// Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a cached statement however the caller leaves.
struct StatementUse {
  sqlite3_stmt* statement;
  ~StatementUse() {
    // The reset ends the read that a stepped select holds open. The bindings point into the
    // caller's text (SQLITE_STATIC), so they are cleared before that text can go away.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// Gives 15 characters with a resolution of one second, which is why Aside adds a number when a
// name is taken.
std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// A path as an SQLite URI, so that query parameters can follow.
std::string FileUri(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (char c : std::filesystem::absolute(file).string()) {
    // These three would end the path or start an escape in a URI. A file named a#1.db becomes
    // a%231.db; unescaped, SQLite would cut the name at the #.
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return Str(uri, "?", query);
}

// Nullopt for a NULL value or an unknown kind number, so such a row reads as if the key were not
// set. The result is a copy and outlives the statement's next step or reset.
std::optional<Value> ColumnValue(sqlite3_stmt* s, int kindColumn, int valueColumn) {
  const int kind = sqlite3_column_int(s, kindColumn);
  if (sqlite3_column_type(s, valueColumn) == SQLITE_NULL) return std::nullopt;
  switch (static_cast<Kind>(kind)) {
    case Kind::Int: return Value(sqlite3_column_int(s, valueColumn));
    case Kind::Float: return Value(sqlite3_column_double(s, valueColumn));
    case Kind::String: {
      // The text is fetched before its byte count, the order SQLite asks for, as fetching may
      // convert the value. The count keeps zero bytes inside a string.
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, valueColumn));
      return Value(std::string(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, valueColumn))));
    }
  }
  return std::nullopt;
}

// Fills parameters 2 and 3 only; the caller binds the key as 1, so any insert used with this must
// number kind and value that way. A string is not copied and must live until the statement is
// reset.
void BindValue(sqlite3_stmt* s, const Value& value) {
  sqlite3_bind_int(s, 2, static_cast<int>(KindOf(value)));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(s, 3, *i);
  } else if (const double* d = std::get_if<double>(&value)) {
    sqlite3_bind_double(s, 3, *d);
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

}  // namespace

// Everything the public methods share. `batch` is newer than `pending`, and `pending` is newer
// than the file; reads and merges depend on that order.
struct SettingsStore::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  Mode mode = Mode::Closed;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* keys = nullptr;

  ChangeSet pending;  // not yet in the file
  ChangeSet batch;    // the open transaction's writes
  // Depth of nested transactions; above 0, writes go to `batch` and Retry does nothing.
  int batchDepth = 0;
  // Set by each failed try; before this time Retry returns at once.
  std::chrono::steady_clock::time_point nextRetry;
  // Keeps one outage to one error line. A Flush that empties `pending` clears it, and so does
  // Open.
  bool keptLogged = false;
  // Called by ApplyToDb after each statement that succeeded, with its number from 0; in a
  // transaction this is before the COMMIT.
  std::function<void(int)> hook;
  int lastCode = SQLITE_OK;  // of the last failed step of ConnectTo

  ~Impl() { Disconnect(); }

  // Finalizes the statements before closing their connection, and is harmless when nothing is
  // open. `pending` and `batch` are left alone, so waiting changes survive a reopen.
  void Disconnect() {
    for (sqlite3_stmt** statement : {&select, &upsert, &remove, &removeAll, &keys}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
    mode = Mode::Closed;
  }

  std::string Error() const { return db != nullptr ? sqlite3_errmsg(db) : "no database"; }

  // Runs a one-shot statement; `row` sees each result row.
  int Run(const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // A row sets rc back to SQLITE_OK to keep the loop going; SQLITE_DONE or an error ends it.
    // Text that `row` gets from a column is valid only during that call. If `sql` held several
    // statements, only the first would run.
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (row) row(statement);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // --- Opening ------------------------------------------------------------------------

  // WAL with synchronous=NORMAL: a commit is in the WAL file (the OS's cache) before the write
  // returns, so a crashed or killed process loses nothing that had returned. Only a power cut
  // can drop the last commits; FULL would fsync every write, too slow for per-frame settings.
  int SetJournal(const std::string& target) {
    std::string mode;
    int rc = Run("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
      mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    });
    if (rc != SQLITE_OK) return rc;
    if (mode != "wal") {
      Log::Warning(Str("Settings: '", target, "' runs in journal mode '", mode,
                       "' (no WAL on this file system); writes stay safe but are slower"));
    }
    return Run("PRAGMA synchronous=NORMAL");
  }

  // Opens `target` and checks it is our database, or an empty one that gets our table.
  // `readOnly` opens without writing anything, `immutable` also without the WAL side files.
  Connect ConnectTo(const std::string& target, bool readOnly, std::string& why) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // Opened without SQLite's own mutex, and Impl takes no lock either, so two threads must not
    // use one store at the same time.
    int rc = sqlite3_open_v2(target.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    lastCode = rc;
    if (rc != SQLITE_OK) {
      why = Error();
      return Connect::Failed;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMs);

    // Takes the message before another statement on this connection can replace it, and sorts the
    // code into damaged or merely failed.
    auto fail = [&](int code) {
      why = Error();
      lastCode = code;
      return IsCorruption(code) ? Connect::Unreadable : Connect::Failed;
    };

    // The full check finds keys out of order, which the quick one misses; a store of this
    // game is small enough to read whole.
    std::error_code sizeError;
    // Measured on `file`, since `target` may be a URI. When the size cannot be read, the full
    // check runs.
    const std::uintmax_t bytes = std::filesystem::file_size(file, sizeError);
    const char* checkSql =
        !sizeError && bytes > kFullCheckBytes ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)";
    std::string check;
    rc = Run(checkSql, [&](sqlite3_stmt* s) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      check = text != nullptr ? text : "";
    });
    if (rc != SQLITE_OK) return fail(rc);
    // A sound file gives the single row "ok"; otherwise the row describes the first problem found.
    if (check != "ok") {
      why = Str("integrity check: ", check);
      return Connect::Unreadable;
    }

    int tables = 0;
    std::string columns;
    // Counts every entry of the schema: 0 is an empty database, which may get our table. A
    // database with other tables only has a count above 0 and no columns for `settings`, and so is
    // Unreadable.
    rc = Run("SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK) {
      rc = Run("PRAGMA table_info(settings)", [&](sqlite3_stmt* s) {
        // Builds "name:type:primary-key " for each column, so the key column gives "key:TEXT:1 "
        // and the untyped value column gives "value::0 ".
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
    if (!readOnly) {
      // SQLite may open a file it cannot write and still report success. `lastCode` is SQLITE_OK
      // here, so OpenFile does not loop as it does for a lock and goes on to read-only mode.
      if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        return Connect::Failed;
      }
      // Before BEGIN, because SQLite cannot switch to WAL inside a transaction.
      if ((rc = SetJournal(target)) != SQLITE_OK) return fail(rc);
      if (tables == 0) {
        // Two processes may both find no table: the second waits here and creates nothing.
        rc = Run("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = Run(kCreateTable);
        if (rc == SQLITE_OK) rc = Run(Str("PRAGMA user_version=", kSchemaVersion).c_str());
        if (rc == SQLITE_OK) rc = Run("COMMIT");
        if (rc != SQLITE_OK) {
          // The message is taken before ROLLBACK, which would replace it.
          Connect result = fail(rc);
          Run("ROLLBACK");
          return result;
        }
      }
    } else if (tables == 0) {
      why = "it holds no settings table and cannot be written";
      return Connect::Failed;
    }

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&select, "SELECT kind, value FROM settings WHERE key = ?1"},
        {&upsert,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&remove, "DELETE FROM settings WHERE key = ?1"},
        {&removeAll, "DELETE FROM settings"},
        {&keys, "SELECT key FROM settings ORDER BY key"},
    };
    // Prepared once and reused until Disconnect. This must come after the table exists, as
    // preparing against a missing table fails.
    for (auto [statement, sql] : statements) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return fail(rc);
    }
    // The long wait was for opening; from here on a locked file must not hold up the caller.
    sqlite3_busy_timeout(db, kWriteWaitMs);
    return Connect::Ok;
  }

  // The file for reading only: plainly, else without its WAL side files (a folder where they
  // cannot be made).
  bool ConnectReadOnly(std::string& why) {
    // The plain way comes first because it also sees commits that are still in the WAL file.
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
      Disconnect();
      if (ConnectTo(FileUri(file, query), true, why) == Connect::Ok) return true;
    }
    Disconnect();
    return false;
  }

  // Adds -2, -3 and so on until the name is free, so that a second damaged file within the same
  // second does not replace the first.
  std::filesystem::path Aside(const char* what) const {
    std::error_code error;
    std::filesystem::path aside = Str(file.string(), what, UtcStamp());
    for (int n = 2; std::filesystem::exists(aside, error); ++n) aside = Str(file.string(), what, UtcStamp(), '-', n);
    return aside;
  }

  // Moves the damaged file (and its WAL side files) aside; never deletes player data.
  std::optional<std::filesystem::path> KeepAside() {
    std::error_code error;
    std::filesystem::path aside = Aside(".corrupt-");
    // The main file goes first: if it cannot be moved, the side files have not been touched and
    // the set stays together.
    std::filesystem::rename(file, aside, error);
    if (error) return std::nullopt;
    // The side files take the new base name, so the kept copy still opens with its WAL, and none
    // is left where the new file would look for its own.
    for (const char* side : {"-wal", "-shm"}) {
      std::filesystem::path from = file.string() + side;
      if (std::filesystem::exists(from, error)) std::filesystem::rename(from, aside.string() + side, error);
    }
    return aside;
  }

  // Every row that can still be read from the damaged file. Where the file holds a key twice
  // (keys out of order), the row a lookup finds wins: that is the one the game read and wrote.
  std::map<std::string, Value, std::less<>> Salvage() {
    std::map<std::string, Value, std::less<>> rows;
    Disconnect();
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
      if (sqlite3_open_v2(FileUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
          SQLITE_OK) {
        Disconnect();
        continue;
      }
      sqlite3_stmt* scan = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &scan, nullptr) == SQLITE_OK) {
        // Damage can stop the scan with an error; the rows read so far are kept.
        while (sqlite3_step(scan) == SQLITE_ROW) {
          const char* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
          if (key == nullptr) continue;
          std::string name(key, static_cast<size_t>(sqlite3_column_bytes(scan, 0)));
          if (auto value = ColumnValue(scan, 1, 2); value && !rows.contains(name)) rows.emplace(name, *value);
        }
      }
      sqlite3_finalize(scan);
      sqlite3_stmt* lookup = nullptr;
      if (!rows.empty() &&
          sqlite3_prepare_v2(db, "SELECT kind, value FROM settings WHERE key = ?1", -1, &lookup, nullptr) == SQLITE_OK) {
        // The scan kept the first row of each key; the lookup by key now replaces that value. If
        // the lookup finds nothing, the scanned value stays.
        for (auto& [key, value] : rows) {
          sqlite3_bind_text(lookup, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
          if (sqlite3_step(lookup) == SQLITE_ROW)
            if (auto found = ColumnValue(lookup, 0, 1)) value = *found;
          sqlite3_reset(lookup);
        }
      }
      sqlite3_finalize(lookup);
      Disconnect();
      // The second way of opening is tried only when the first gave no rows.
      if (!rows.empty()) break;
    }
    return rows;
  }

  // Writes `rows` into a new settings file at `target` (replacing one left there).
  bool BuildFile(const std::filesystem::path& target, const std::map<std::string, Value, std::less<>>& rows,
                 std::string& why) {
    std::error_code error;
    // Clears what an earlier rebuild may have left; an old journal or WAL beside the new file
    // could be taken for its own.
    for (const char* side : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(target.string() + side, error);
    sqlite3* out = nullptr;
    bool ok = sqlite3_open_v2(target.string().c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    // After the first failure this does nothing, so a failed insert also skips the COMMIT and
    // closing drops the transaction. The file stays out of WAL mode, so one rename puts it in
    // place whole.
    auto exec = [&](const std::string& sql) {
      if (ok && sqlite3_exec(out, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ok = false;
    };
    exec("BEGIN");
    exec(kCreateTable);
    exec(Str("PRAGMA user_version=", kSchemaVersion));
    sqlite3_stmt* insert = nullptr;
    if (ok && sqlite3_prepare_v2(out, "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &insert,
                                 nullptr) != SQLITE_OK)
      ok = false;
    for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
      sqlite3_bind_text(insert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
      BindValue(insert, it->second);
      if (sqlite3_step(insert) != SQLITE_DONE) ok = false;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
    if (!ok) why = out != nullptr ? sqlite3_errmsg(out) : "out of memory";
    sqlite3_close_v2(out);
    if (!ok) std::filesystem::remove(target, error);
    return ok;
  }

  // A damaged file: what can be read goes into a new file, built beside it first so that a
  // crash at any point leaves either the damaged file or the new one in place.
  bool Repair(const std::string& why) {
    auto rows = Salvage();
    const std::filesystem::path rebuilt = file.string() + ".rebuild";
    std::string buildWhy;
    const bool built = BuildFile(rebuilt, rows, buildWhy);
    // Only after the rows were read and the new file was built: until this point the damaged file
    // is still under its own name.
    auto aside = KeepAside();
    if (!aside) {
      std::error_code error;
      if (built) std::filesystem::remove(rebuilt, error);
      Log::Error(Str("Settings: '", file.string(), "' is damaged (", why,
                     ") and cannot be moved aside; keeping settings in memory. Free the folder or move the file by hand."));
      return false;
    }
    std::error_code error;
    // If the build or this rename failed, no file is left at `file`, and the ConnectTo that
    // follows in OpenFile creates an empty one.
    if (built) std::filesystem::rename(rebuilt, file, error);
    Persistence::NoteWrite();
    if (built && !error) {
      Log::Error(Str("Settings: '", file.string(), "' is damaged (", why, "); kept it aside as '", aside->string(),
                     "' and started a new settings file with the ", rows.size(), " settings that could still be read"));
    } else {
      Log::Error(Str("Settings: '", file.string(), "' is damaged (", why, "); kept it aside as '", aside->string(),
                     "' and started a fresh settings file (", built ? error.message() : buildWhy,
                     " kept the readable settings out)"));
    }
    return true;
  }

  // Opens the file: written to when it can be, read when it can only be read, else memory.
  void OpenFile() {
    Disconnect();
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    // A repair cut short between its renames left only the new file.
    const std::filesystem::path rebuilt = file.string() + ".rebuild";
    // Used only when the settings file is missing. Beside an existing file, a .rebuild may be half
    // written and is ignored.
    if (!std::filesystem::exists(file, error) && std::filesystem::exists(rebuilt, error))
      std::filesystem::rename(rebuilt, file, error);

    std::string why;
    Connect result = ConnectTo(file.string(), false, why);
    // Another process setting up the same file can hold locks for which SQLite does not wait
    // (while it turns the file to WAL): try again for a while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
    // Looks only at the primary code, so extended forms of busy and locked count too. The deadline
    // is checked between tries; a try already begun can run past it.
    while (result == Connect::Failed && ((lastCode & 0xff) == SQLITE_BUSY || (lastCode & 0xff) == SQLITE_LOCKED) &&
           std::chrono::steady_clock::now() < giveUp) {
      Disconnect();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      result = ConnectTo(file.string(), false, why);
    }
    if (result == Connect::Unreadable) {
      Disconnect();
      if (!Repair(why)) {
        mode = Mode::Memory;
        nextRetry = std::chrono::steady_clock::now() + kRetryInterval;
        return;
      }
      result = ConnectTo(file.string(), false, why);
    }
    if (result == Connect::Ok) {
      // Set before TakeUnsaved, which writes to the database only in this mode.
      mode = Mode::File;
      TakeUnsaved();
      return;
    }
    Disconnect();
    // ConnectReadOnly overwrites `why`, and the log should give the reason that writing failed.
    const std::string writeWhy = why;
    const bool exists = std::filesystem::exists(file, error);
    if (exists && ConnectReadOnly(why)) {
      mode = Mode::ReadOnly;
      NoteKept(Str("'", file.string(), "' can be read but not written (", writeWhy,
                   "); playing with the stored settings and keeping changes in memory until it can be written. "
                   "Check that the data folder is writable and has free space"));
      TakeUnsaved();
      return;
    }
    mode = Mode::Memory;
    NoteKept(Str("cannot open '", file.string(), "' (", writeWhy,
                 "); keeping settings in memory and trying the file again now and then. Check the data folder is "
                 "writable"));
    TakeUnsaved();
  }

  // --- Writes that wait in memory -----------------------------------------------------------

  void NoteKept(const std::string& why) {
    // Moves the next try on even when the message is not logged again.
    nextRetry = std::chrono::steady_clock::now() + kRetryInterval;
    if (keptLogged) return;
    keptLogged = true;
    Log::Error(Str("Settings: ", why));
  }

  // Applies `changes` to the database in one transaction; the result code.
  int ApplyToDb(const ChangeSet& changes, int waitMs) {
    sqlite3_busy_timeout(db, waitMs);
    const bool several = changes.size() > 1;
    int statement = 0;
    int rc = several ? Run("BEGIN IMMEDIATE") : SQLITE_OK;
    auto step = [&](sqlite3_stmt* s) {
      if (rc != SQLITE_OK) return;
      StatementUse use{s};
      rc = sqlite3_step(s);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
      if (rc == SQLITE_OK && hook) hook(statement++);
    };
    // First, so that the entries set after the clear are not deleted with the rest.
    if (changes.clearAll) step(removeAll);
    for (const auto& [key, value] : changes.entries) {
      sqlite3_stmt* s = value ? upsert : remove;
      // Checked before binding, as after a failure `step` returns early and would not clear the
      // bindings.
      if (rc != SQLITE_OK) break;
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) BindValue(s, *value);
      step(s);
    }
    if (several && rc == SQLITE_OK) rc = Run("COMMIT");
    // Some errors make SQLite roll back by itself; a ROLLBACK is sent only while the transaction
    // is still open.
    if (several && rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Run("ROLLBACK");
    sqlite3_busy_timeout(db, kWriteWaitMs);
    if (rc == SQLITE_OK) Persistence::NoteWrite();
    return rc;
  }

  // Lets older waiting changes go first. If some still wait, the new ones join them instead of
  // going straight to the file, where a later Flush would put the older value over the newer.
  void Commit(ChangeSet&& changes) {
    if (changes.empty()) return;
    Retry();
    if (mode == Mode::File && pending.empty()) {
      int rc = ApplyToDb(changes, kWriteWaitMs);
      if (rc == SQLITE_OK) return;
      std::string why = Error();
      // Joined to `pending` before Recover, because reopening may take in older .unsaved changes,
      // and this write must end up on top of them.
      pending.Merge(std::move(changes));
      if (IsCorruption(rc)) {
        Recover(why);
        if (mode == Mode::File) Flush(kWriteWaitMs);
        return;
      }
      NoteKept(Str("cannot write to '", file.string(), "' (", why,
                   "); keeping changes in memory and writing them as soon as it can. Check free space and that the "
                   "data folder is writable"));
      return;
    }
    pending.Merge(std::move(changes));
    if (mode == Mode::Closed) NoteKept("no settings file is open; keeping changes in memory");
  }

  // Writes what waits in memory; true when nothing is left.
  bool Flush(int waitMs) {
    if (pending.empty()) return true;
    if (mode == Mode::ReadOnly || mode == Mode::Memory) {
      // Set aside while the file is reopened: OpenFile may fill `pending` from the .unsaved file
      // and write that at once, and those changes are older.
      ChangeSet kept = std::move(pending);
      pending = {};
      const bool logged = keptLogged;
      keptLogged = true;  // already said
      OpenFile();
      // Restored so that the message below still tells that writing works again.
      keptLogged = logged;
      pending.Merge(std::move(kept));  // this run's changes over any a previous run kept
      if (mode != Mode::File) return false;
    }
    if (mode != Mode::File) return false;
    const size_t count = pending.size();
    // `pending` is emptied only after success; a failed try leaves it whole for the next one.
    if (int rc = ApplyToDb(pending, waitMs); rc != SQLITE_OK) {
      nextRetry = std::chrono::steady_clock::now() + kRetryInterval;
      return false;
    }
    pending = {};
    if (keptLogged) Log::Info(Str("Settings: '", file.string(), "' takes writes again; wrote the ", count, " kept changes"));
    keptLogged = false;
    return true;
  }

  void Retry() {
    if (pending.empty() || batchDepth > 0 || mode == Mode::Closed) return;
    if (std::chrono::steady_clock::now() < nextRetry) return;
    // Waits for no lock, as this runs inside ordinary reads and writes.
    Flush(0);
  }

  // A file damaged while open gets the same treatment as at open.
  void Recover(const std::string& why) {
    Disconnect();
    if (Repair(why)) {
      OpenFile();
    } else {
      mode = Mode::Memory;
    }
  }

  // --- Changes kept across a close that could not write them --------------------------

  std::filesystem::path UnsavedFile() const { return file.string() + ".unsaved"; }

  // Written to a .tmp file and then renamed, so that a crash halfway leaves an earlier .unsaved
  // file whole. Does not change `pending`; Close does that on success.
  bool SaveUnsaved() {
    Json changes = Json::array();
    for (const auto& [key, value] : pending.entries) {
      Json entry = {{"key", key}};
      if (!value) {
        entry["deleted"] = true;
      } else {
        entry["kind"] = static_cast<int>(KindOf(*value));
        std::visit([&](const auto& v) { entry["value"] = v; }, *value);
      }
      changes.push_back(std::move(entry));
    }
    Json doc = {{"version", 1}, {"clearAll", pending.clearAll}, {"changes", std::move(changes)}};
    const std::filesystem::path target = UnsavedFile();
    const std::filesystem::path temp = target.string() + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      // Text that is not valid UTF-8 gets replacement characters; the default handling would
      // throw, and no change would be kept.
      out << doc.dump(-1, ' ', false, Json::error_handler_t::replace);
      // Flushed and tested before the rename, so that a full disk is noticed while the old file is
      // still there. The block closes the stream before the rename.
      if (!out.flush()) {
        std::error_code error;
        std::filesystem::remove(temp, error);
        return false;
      }
    }
    std::error_code error;
    std::filesystem::rename(temp, target, error);
    return !error;
  }

  // Takes the changes a previous run could not write, to be written with the next writes.
  void TakeUnsaved() {
    const std::filesystem::path source = UnsavedFile();
    std::error_code error;
    if (!std::filesystem::exists(source, error)) return;
    std::string why;
    std::optional<ChangeSet> read;
    if (auto text = ReadTextFile(source.string(), &why, kUnsavedFileBytes)) read = ReadUnsaved(*text, source.string(), why);
    if (!read) {
      std::filesystem::path aside = Aside(".unsaved.corrupt-");
      // Moved away so that the next open does not meet the same unreadable file.
      std::filesystem::rename(source, aside, error);
      Log::Error(Str("Settings: the changes a previous run kept in '", source.string(), "' cannot be read (", why,
                     "); kept the file as '", aside.string(), "'"));
      return;
    }
    const size_t count = read->size();
    // The stored changes are older, so this run's go on top: a stored {a=1, b=2} with {a=5}
    // waiting gives {a=5, b=2}.
    read->Merge(std::move(pending));
    pending = std::move(*read);
    if (mode == Mode::File && !Flush(kOpenWaitMs)) return;
    if (mode != Mode::File) return;  // kept in memory; the file stays until they are written
    // Reached only when the changes are in the database; removing the file earlier could lose them
    // in a crash.
    std::filesystem::remove(source, error);
    Log::Info(Str("Settings: wrote the ", count, " changes a previous run kept in '", source.string(), "'"));
  }

  // --- Reads ------------------------------------------------------------------------------

  // The value of `key`, from the open transaction, what waits in memory, then the file.
  std::optional<Value> Lookup(std::string_view key) {
    Retry();
    if (batchDepth > 0)
      if (const auto* change = batch.Find(key)) return *change;
    if (const auto* change = pending.Find(key)) return *change;
    if (db == nullptr) return std::nullopt;
    int rc;
    {
      // The inner block resets the statement before Recover, which finalizes it.
      StatementUse use{select};
      sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = sqlite3_step(select);
      if (rc == SQLITE_ROW) return ColumnValue(select, 0, 1);
      if (rc == SQLITE_DONE) return std::nullopt;
      Log::Error(Str("Settings: cannot read '", key, "' from '", file.string(), "' (", Error(), "); using the default"));
    }
    if (IsCorruption(rc) && mode == Mode::File) Recover(Error());
    return std::nullopt;
  }

  // Nullopt deletes the key. In a transaction the change touches neither `pending` nor the file
  // until the outermost commit.
  void Write(std::string_view key, std::optional<Value> value) {
    if (batchDepth > 0) {
      batch.entries.insert_or_assign(std::string(key), std::move(value));
      return;
    }
    ChangeSet one;
    one.entries.emplace(std::string(key), std::move(value));
    Commit(std::move(one));
  }
};

SettingsStore::SettingsStore() : impl(std::make_unique<Impl>()) {}
// Close may write waiting changes or the .unsaved file; the destructor of Impl only disconnects.
SettingsStore::~SettingsStore() { Close(); }

// False means the settings are in memory only; the store still works and keeps trying the file.
// Changes set before the first Open stay in `pending`, as Close has no path to save them to, and
// are written to this file later.
bool SettingsStore::Open(const std::filesystem::path& file) {
  Close();
  impl->file = file;
  impl->keptLogged = false;
  impl->OpenFile();
  return IsOpen();
}

// Commits transactions still open, then tries the database one last time, then the .unsaved file.
// The order matters: a batch not yet committed is not in `pending` and would be missed by the
// later steps.
void SettingsStore::Close() {
  Impl& s = *impl;
  while (s.batchDepth > 0) CommitTransaction();
  if (!s.pending.empty() && (s.mode == Mode::File || s.mode == Mode::ReadOnly || s.mode == Mode::Memory))
    s.Flush(kCloseWaitMs);
  if (!s.pending.empty() && !s.file.empty()) {
    if (s.SaveUnsaved()) {
      Log::Warning(Str("Settings: '", s.file.string(), "' does not take writes; kept the ", s.pending.size(),
                       " changes not yet written in '", s.UnsavedFile().string(), "' for the next start"));
      s.pending = {};
    } else {
      Log::Error(Str("Settings: '", s.file.string(), "' does not take writes and '", s.UnsavedFile().string(),
                     "' cannot be written either; ", s.pending.size(), " changes of this run are not saved"));
    }
  }
  s.Disconnect();
}

bool SettingsStore::IsOpen() const { return impl->mode == Mode::File || impl->mode == Mode::ReadOnly; }
// Also false while changes wait, even in File mode, since the last write did not reach the file.
bool SettingsStore::IsWritable() const { return impl->mode == Mode::File && impl->pending.empty(); }
const std::filesystem::path& SettingsStore::File() const { return impl->file; }

// The kind must match exactly: after SetFloat("a", 3), GetInt("a", 7) gives 7. Nothing is
// converted or logged.
int SettingsStore::GetInt(std::string_view key, int defaultValue) {
  auto value = impl->Lookup(key);
  const int* i = value ? std::get_if<int>(&*value) : nullptr;
  return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
  auto value = impl->Lookup(key);
  const double* d = value ? std::get_if<double>(&*value) : nullptr;
  return d && !std::isnan(*d) ? static_cast<float>(*d) : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto value = impl->Lookup(key);
  const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? *text : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) { impl->Write(key, Value(value)); }

// Setting NaN acts as DeleteKey: an earlier value is removed and HasKey answers false. Other
// floats widen to double exactly, so GetFloat returns the same number.
void SettingsStore::SetFloat(std::string_view key, float value) {
  // NaN is kept as NULL by SQLite: in memory it reads back the same way, as no value.
  impl->Write(key, std::isnan(value) ? std::optional<Value>() : Value(static_cast<double>(value)));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  impl->Write(key, Value(std::string(value)));
}

// Looks through the same layers as Lookup but ignores the kind, so a key can exist while a getter
// of another kind gives its default. A read error counts as not there.
bool SettingsStore::HasKey(std::string_view key) {
  Impl& s = *impl;
  s.Retry();
  if (s.batchDepth > 0)
    if (const auto* change = s.batch.Find(key)) return change->has_value();
  if (const auto* change = s.pending.Find(key)) return change->has_value();
  if (s.db == nullptr) return false;
  StatementUse use{s.select};
  sqlite3_bind_text(s.select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return sqlite3_step(s.select) == SQLITE_ROW;
}

void SettingsStore::DeleteKey(std::string_view key) { impl->Write(key, std::nullopt); }

void SettingsStore::DeleteAll() {
  Impl& s = *impl;
  ChangeSet all;
  all.clearAll = true;
  if (s.batchDepth > 0) {
    // Drops what the transaction had written so far and marks the clear; the file keeps its rows
    // until the commit.
    s.batch.Merge(std::move(all));
    return;
  }
  s.Commit(std::move(all));
}

// Starts from the keys in the file and lays `pending` and then `batch` over them. With a and b in
// the file, b deleted in `pending` and c set in `batch`, the result is a and c. The map keeps the
// keys sorted.
std::vector<std::string> SettingsStore::Keys() {
  Impl& s = *impl;
  std::map<std::string, bool, std::less<>> present;  // key -> still there
  // After a clear the stored keys cannot appear in the result, so the file is not read.
  const bool cleared = s.pending.clearAll || (s.batchDepth > 0 && s.batch.clearAll);
  if (s.db != nullptr && !cleared) {
    StatementUse use{s.keys};
    while (sqlite3_step(s.keys) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s.keys, 0));
      if (key != nullptr) present[std::string(key, static_cast<size_t>(sqlite3_column_bytes(s.keys, 0)))] = true;
    }
  }
  auto apply = [&](const ChangeSet& set) {
    if (set.clearAll) present.clear();
    for (const auto& [key, value] : set.entries) present[key] = value.has_value();
  };
  apply(s.pending);
  if (s.batchDepth > 0) apply(s.batch);
  std::vector<std::string> out;
  for (const auto& [key, there] : present)
    if (there) out.push_back(key);
  return out;
}

// Calls nest: each needs its own CommitTransaction, and only the last of those writes.
void SettingsStore::BeginTransaction() { ++impl->batchDepth; }

void SettingsStore::CommitTransaction() {
  Impl& s = *impl;
  if (s.batchDepth == 0) {
    Log::Error("Settings: CommitTransaction without BeginTransaction; nothing to commit");
    return;
  }
  // The depth is already 0 when Commit runs, which lets its Retry write older changes first.
  if (--s.batchDepth > 0) return;
  ChangeSet batch = std::move(s.batch);
  // Resets `clearAll`, which the move leaves set; the next transaction would otherwise begin with
  // a clear.
  s.batch = {};
  s.Commit(std::move(batch));
}

size_t SettingsStore::PendingWrites() const { return impl->pending.size(); }

// Does not wait for the retry time, unlike Tick, nor for a lock when the file is already open for
// writing. Changes in an open transaction are not included.
bool SettingsStore::Flush() { return impl->Flush(0); }

void SettingsStore::Tick() { impl->Retry(); }

void SettingsStore::SetStatementHook(std::function<void(int)> hook) { impl->hook = std::move(hook); }

// Checks the text only and needs no open store. Gives the number of changes, where a clear counts
// as one and a repeated key once; `why` may be null.
std::optional<size_t> SettingsStore::ReadUnsavedText(std::string_view text, std::string* why) {
  std::string reason;
  auto changes = ReadUnsaved(text, "unsaved settings", reason);
  if (why) *why = reason;
  return changes ? std::optional<size_t>(changes->size()) : std::nullopt;
}

}  // namespace engine
