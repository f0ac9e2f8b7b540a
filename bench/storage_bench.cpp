// Stored settings against plain SQLite on the same kind of file (WAL, synchronous NORMAL, same
// table shape and open flags): a point read and a committed single-row write. The gap is the
// cost of our layer (kind check, key binding, logging paths); it should stay under 1.2x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/SettingsStore.h"

namespace {

constexpr int kKeys = 200;

std::filesystem::path BenchFile(const char* name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bp-storage-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / name;
  // The write-ahead log and shared-memory files go too: a log left from an earlier run must not
  // meet a new database of the same name.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  return file;
}

std::string Key(int i) { return "stage_" + std::to_string(i) + "_best_time"; }

// Plain SQLite, written the way one would without our store.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;

  explicit Plain(const std::filesystem::path& file) {
    // Opened without SQLite's own locking on the connection, which suits its use from one thread.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The table has to exist before the statements below are prepared, as SQLite checks names when
    // it compiles them.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    // Both statements are compiled once and reused for every call; the persistent flag tells
    // SQLite that they will be kept for long.
    sqlite3_prepare_v3(db, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    sqlite3_prepare_v3(db,
                       "INSERT INTO kv(key, kind, value) VALUES(?1, 1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  }
  ~Plain() {
    // Statements go before the connection: `sqlite3_close` refuses to close while any are left.
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }
  void Set(const std::string& key, int value) {
    // `SQLITE_STATIC` makes SQLite use the key's bytes in place, without a copy. The key only has
    // to live through this call, as the next call binds again before it steps.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    // With no transaction open, each step commits by itself, so one call is one committed write.
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
  int Get(const std::string& key) {
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The column is read before the reset, which ends the row. A missing key gives 0.
    int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
    sqlite3_reset(select);
    return value;
  }
};

void BM_StoreRead(benchmark::State& state) {
  engine::SettingsStore store;
  store.Open(BenchFile("store-read.db"));
  for (int i = 0; i < kKeys; ++i) store.SetInt(Key(i), i);
  // Key 100 of 200, built outside the loop so that making the string is not timed.
  std::string key = Key(kKeys / 2);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}

void BM_PlainRead(benchmark::State& state) {
  Plain plain(BenchFile("plain-read.db"));
  for (int i = 0; i < kKeys; ++i) plain.Set(Key(i), i);
  std::string key = Key(kKeys / 2);
  for (auto _ : state) benchmark::DoNotOptimize(plain.Get(key));
}

void BM_StoreWrite(benchmark::State& state) {
  engine::SettingsStore store;
  store.Open(BenchFile("store-write.db"));
  for (int i = 0; i < kKeys; ++i) store.SetInt(Key(i), i);
  std::string key = Key(kKeys / 2);
  int value = 0;
  // A new value each time, so no write repeats what is already stored.
  for (auto _ : state) store.SetInt(key, ++value);
}

void BM_PlainWrite(benchmark::State& state) {
  Plain plain(BenchFile("plain-write.db"));
  for (int i = 0; i < kKeys; ++i) plain.Set(Key(i), i);
  std::string key = Key(kKeys / 2);
  int value = 0;
  for (auto _ : state) plain.Set(key, ++value);
}

// Interleaved so that both sides of each pair see the same machine state.
BENCHMARK(BM_StoreRead)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainRead)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreWrite)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainWrite)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// Written out instead of `BENCHMARK_MAIN()` so that the folder can be removed after the last
// benchmark has closed its files.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  // The overload with an error code does not throw on a file system error, so a failed cleanup
  // does not fail the run.
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("bp-storage-bench-" + std::to_string(getpid())), error);
  return 0;
}
