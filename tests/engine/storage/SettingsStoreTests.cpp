#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessSignals.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder.path / "settings.db"; }

  // The files next to the settings file whose names start with "settings.db.corrupt-".
  std::vector<std::filesystem::path> KeptAside() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // A child that opens the store and calls write(store, i) for i = 1, 2, ... until killed,
  // reporting each i that returned through the pipe whose read end it answers.
  template <class Write>
  std::pair<pid_t, int> ForkWriter(Write write) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      SettingsStore store;
      if (!store.Open(File())) _exit(1);
      for (int i = 1;; ++i) {
        write(store, i);
        if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    }
    close(fds[1]);
    return {child, fds[0]};
  }

  // Runs `body` in a child process and answers its exit status (0 when body returned true).
  template <class Body>
  static int InChild(Body body) {
    pid_t child = fork();
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  TempFolder folder;
};

TEST_F(SettingsStoreTest, ValuesOfEachKindRoundTripAndOtherKindsAnswerTheDefault) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(store.File(), File());

  store.SetInt("int", -123456789);
  store.SetInt("max", std::numeric_limits<int>::max());
  store.SetFloat("float", 0.1f);
  store.SetFloat("inf", -std::numeric_limits<float>::infinity());
  store.SetString("text", std::string("caf\xc3\xa9 \0 tail", 12));
  store.SetString("empty", "");

  EXPECT_EQ(store.GetInt("int"), -123456789);
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetFloat("float"), 0.1f);
  EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetString("text"), std::string("caf\xc3\xa9 \0 tail", 12));
  EXPECT_EQ(store.GetString("empty", "default"), "");

  // A key holding another kind, or no key, answers the caller's default.
  EXPECT_EQ(store.GetInt("text", 7), 7);
  EXPECT_EQ(store.GetInt("float", 7), 7);
  EXPECT_EQ(store.GetFloat("int", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("missing", 9), 9);
  EXPECT_EQ(store.GetString("missing", "d"), "d");

  // Overwriting changes the kind.
  store.SetString("int", "now text");
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetString("int"), "now text");

  // NaN is kept as NULL by SQLite: it reads back as the default rather than as garbage.
  store.SetFloat("nan", std::nanf(""));
  EXPECT_EQ(store.GetFloat("nan", 4.0f), 4.0f);
}

TEST_F(SettingsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("a", 1);
  store.SetFloat("b", 2);
  store.SetString("c", "3");
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey("b"));
  EXPECT_TRUE(store.HasKey("c"));
  EXPECT_FALSE(store.HasKey("d"));

  store.DeleteKey("b");
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_EQ(store.GetFloat("b", -1), -1);
  EXPECT_TRUE(store.HasKey("a"));
  store.DeleteKey("never there");

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  store.SetInt("a", 5);  // still usable afterwards
  EXPECT_EQ(store.GetInt("a"), 5);
}

TEST_F(SettingsStoreTest, KeysWithQuotesAndSqlAreStoredLiterally) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  const std::vector<std::string> keys = {
      "it's", "\"quoted\"", "x'; DROP TABLE settings; --", "%", "_", "a\0b", "", "key = ?1", "\xe2\x9c\x93"};
  std::vector<std::string> all = keys;
  all[5] = std::string("a\0b", 3);
  for (size_t i = 0; i < all.size(); ++i) store.SetInt(all[i], static_cast<int>(i) + 100);
  store.Close();

  ASSERT_TRUE(store.Open(File()));
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(store.GetInt(all[i], -1), static_cast<int>(i) + 100) << i;
  // Wildcards are not patterns, and "a\0b" is not "a".
  EXPECT_FALSE(store.HasKey("it"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("xyz%"));
}

TEST_F(SettingsStoreTest, ValuesSurviveARestartOfTheProcess) {
  ASSERT_EQ(InChild([&] {
              SettingsStore store;
              if (!store.Open(File())) return false;
              store.SetInt("coins", 4200);
              store.SetFloat("volume", 0.75f);
              store.SetString("name", "Rider");
              return true;
            }),
            0);
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetInt("coins"), 4200);
  EXPECT_EQ(store.GetFloat("volume"), 0.75f);
  EXPECT_EQ(store.GetString("name"), "Rider");
}

TEST_F(SettingsStoreTest, AKilledProcessLosesNoWriteThatHadReturned) {
  auto [child, fd] = ForkWriter([](SettingsStore& store, int i) {
    store.SetInt("k" + std::to_string(i), i * 7 + 1);
    store.SetString("s" + std::to_string(i % 50), std::string(static_cast<size_t>(i % 300), 'x'));
  });
  ASSERT_GT(child, 0);
  std::set<int> reported;
  int i = 0;
  while (reported.size() < 400 && read(fd, &i, sizeof i) == sizeof i) reported.insert(i);
  kill(child, SIGKILL);
  while (read(fd, &i, sizeof i) == sizeof i) reported.insert(i);
  close(fd);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
  ASSERT_GE(reported.size(), 400u);

  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  for (int k : reported) EXPECT_EQ(store.GetInt("k" + std::to_string(k), -1), k * 7 + 1) << k;
  EXPECT_TRUE(KeptAside().empty());
}

// Corrupt files of several kinds: each is kept aside byte for byte and a fresh store starts.
TEST_F(SettingsStoreTest, UnreadableDatabasesAreKeptAsideAndReplaced) {
  // A real settings file with enough data for several pages, to cut in half below.
  std::string good;
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    store.Close();
    good = ReadBytes(File());
    ASSERT_GT(good.size(), 16384u);
  }
  std::string wrongTable;
  {
    std::filesystem::path other = folder.path / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings(name TEXT, score REAL); INSERT INTO settings VALUES('a', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    wrongTable = ReadBytes(other);
    std::filesystem::remove(other);
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string garbage(5000, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
  const Case cases[] = {
      {"garbage", garbage},
      {"text", "this is not a database\n"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"wrong table", wrongTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& path : KeptAside()) std::filesystem::remove(path);
    std::filesystem::remove(File());
    WriteBytes(File(), c.bytes);

    LogCapture log;
    SettingsStore store;
    EXPECT_TRUE(store.Open(File()));
    auto aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == c.bytes) << "the kept-aside file lost its original bytes";
    EXPECT_TRUE(log.Contains(File().string(), LogLevel::Error));
    EXPECT_TRUE(log.Contains(aside[0].string(), LogLevel::Error));

    // What could still be read is in the new store, unchanged; the rest is gone from it.
    const std::vector<std::string> salvaged = store.Keys();
    if (std::string(c.name) != "truncated") {
      EXPECT_TRUE(salvaged.empty()) << salvaged.size();
    }
    for (const std::string& key : salvaged) {
      const int i = std::stoi(key.substr(3));
      EXPECT_EQ(store.GetString(key), std::string(200, static_cast<char>('a' + i % 26))) << key;
    }
    // The new store works and survives a reopen.
    store.SetInt("fresh", 1);
    store.Close();
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_EQ(KeptAside().size(), 1u);
  }
}

TEST_F(SettingsStoreTest, AnUnusablePathFallsBackToMemoryWithoutTouchingFiles) {
  // A folder where the file should be: nothing to keep aside, nothing to overwrite.
  std::filesystem::create_directories(File());
  LogCapture log;
  SettingsStore store;
  EXPECT_FALSE(store.Open(File()));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(log.Contains(File().string(), LogLevel::Error));
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_TRUE(KeptAside().empty());
  store.SetInt("k", 3);  // the run goes on from memory
  EXPECT_EQ(store.GetInt("k"), 3);
}

// Root ignores file modes, so fail the writes with a file size limit instead.
TEST_F(SettingsStoreTest, AFailedWriteIsKeptInMemoryAndWrittenWhenTheFileTakesItAgain) {
  int status = InChild([&] {
    SettingsStore store;
    if (!store.Open(File())) return false;
    store.SetString("name", "old");
    ProcessSignals::IgnoreFileSizeSignal();
    rlimit limits{};
    getrlimit(RLIMIT_FSIZE, &limits);
    const rlim_t hard = limits.rlim_max;
    rlimit none{0, hard};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) return false;
    LogCapture log;
    store.SetString("name", std::string(100000, 'n'));
    store.SetInt("new key", 1);
    const bool kept = log.Count("keeping changes in memory") == 1 && store.GetString("name") == std::string(100000, 'n') &&
                      store.GetInt("new key") == 1 && store.PendingWrites() == 2 && !store.IsWritable();
    if (!kept || store.Flush()) return false;  // still over the limit
    rlimit back{hard, hard};
    if (setrlimit(RLIMIT_FSIZE, &back) != 0) return false;
    return store.Flush() && store.IsWritable() && log.Contains("wrote the 2 kept changes", LogLevel::Info);
  });
  EXPECT_EQ(status, 0);
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetString("name"), std::string(100000, 'n'));
  EXPECT_EQ(store.GetInt("new key"), 1);
}

// A store that can be read but not written: its progress is played, changes wait in memory,
// are said once, and reach the file when it takes them (or at close, a file beside it).
TEST_F(SettingsStoreTest, AReadableStoreInAnUnwritableFolderIsPlayedFromAndWrittenLater) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    store.SetInt("stage_unlocked_count", 10);
    store.SetString("user_name", "Ann");
  }
  // The WAL cannot be made: a folder stands at its path (a read-only folder does the same).
  const std::filesystem::path wal = File().string() + "-wal";
  ASSERT_FALSE(std::filesystem::exists(wal));
  for (bool closeWhileBlocked : {false, true}) {
    SCOPED_TRACE(closeWhileBlocked ? "closed while blocked" : "unblocked while open");
    std::filesystem::create_directory(wal);
    LogCapture log;
    {
      SettingsStore store;
      EXPECT_TRUE(store.Open(File()));
      EXPECT_FALSE(store.IsWritable());
      EXPECT_EQ(store.GetInt("stage_unlocked_count"), 10);
      EXPECT_EQ(store.GetString("user_name"), "Ann");
      store.SetInt("coin", closeWhileBlocked ? 7 : 5);
      store.DeleteKey("user_name");
      store.SetInt("stage_unlocked_count", 11);
      EXPECT_EQ(store.GetInt("coin"), closeWhileBlocked ? 7 : 5);
      EXPECT_FALSE(store.HasKey("user_name"));
      EXPECT_EQ(store.Keys(), (std::vector<std::string>{"coin", "stage_unlocked_count"}));
      EXPECT_EQ(log.Count("can be read but not written"), 1u);
      EXPECT_FALSE(store.Flush());
      if (!closeWhileBlocked) {
        std::filesystem::remove(wal);
        EXPECT_TRUE(store.Flush());
        EXPECT_TRUE(store.IsWritable());
      }
    }
    EXPECT_EQ(std::filesystem::exists(File().string() + ".unsaved"), closeWhileBlocked);
    std::filesystem::remove(wal);
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.GetInt("coin"), closeWhileBlocked ? 7 : 5);
    EXPECT_EQ(store.GetInt("stage_unlocked_count"), 11);
    EXPECT_FALSE(store.HasKey("user_name"));
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".unsaved"));
    store.SetString("user_name", "Ann");
    store.SetInt("stage_unlocked_count", 10);
  }
  EXPECT_TRUE(KeptAside().empty());
}

// Runs on a store that cannot be written, killed at random instants: the stored progress is
// never touched, and the changes each run kept beside the file at its close are all found once
// the file takes writes again.
TEST_F(SettingsStoreTest, KilledRunsOnAnUnwritableStoreLoseNothingStoredOrKept) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    store.SetInt("stage_unlocked_count", 10);
  }
  const std::filesystem::path wal = File().string() + "-wal";
  std::filesystem::create_directory(wal);  // as a read-only folder: the file cannot be written
  std::mt19937 random(5);
  std::set<int> closed;
  for (int round = 0; round < 15; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      Log::SetConsoleEnabled(false);
      for (int i = round * 1000;; ++i) {
        SettingsStore store;
        if (!store.Open(File()) || store.IsWritable()) _exit(1);
        store.SetInt("k" + std::to_string(i), i);
        store.SetInt("stage_unlocked_count", 11);
        store.Close();  // kept beside the file
        if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    }
    close(fds[1]);
    int i = 0;
    ASSERT_EQ(read(fds[0], &i, sizeof i), static_cast<ssize_t>(sizeof i)) << "the child did not start";
    closed.insert(i);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(child, SIGKILL);
    while (read(fds[0], &i, sizeof i) == sizeof i) closed.insert(i);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
  }
  std::filesystem::remove(wal);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    int stored = 0;
    sqlite3_exec(
        db, "SELECT value FROM settings WHERE key = 'stage_unlocked_count'",
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = std::atoi(values[0]);
          return 0;
        },
        &stored, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(stored, 10) << "the file itself is never written while it cannot be";
  }
  LogCapture log;
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_TRUE(store.IsWritable());
  EXPECT_FALSE(log.Contains("cannot be read", LogLevel::Error));
  EXPECT_EQ(store.GetInt("stage_unlocked_count"), 11);
  for (int k : closed) EXPECT_EQ(store.GetInt("k" + std::to_string(k), -1), k) << k;
  EXPECT_FALSE(std::filesystem::exists(File().string() + ".unsaved"));
  EXPECT_TRUE(KeptAside().empty());
}

// The full check at open finds keys out of order, which the quick check misses; the damaged
// file is kept aside and a new one holds every setting that could be read.
TEST_F(SettingsStoreTest, KeysOutOfOrderAreFoundAtOpenAndTheReadableSettingsKept) {
  std::vector<std::string> keys;
  for (char c = 'a'; c <= 'z'; ++c) keys.push_back(std::string("key_") + c);
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 1);
  }
  // One byte changed: "key_m" becomes "key_~", now out of order among its neighbours.
  std::string bytes = ReadBytes(File());
  const size_t at = bytes.find("key_m");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 4] = '~';
  WriteBytes(File(), bytes);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    std::string quick;
    sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0];
          return 0;
        },
        &quick, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(quick, "ok") << "the damage should be one the quick check misses";
  }

  LogCapture log;
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_TRUE(store.IsWritable());
  auto aside = KeptAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadBytes(aside[0]) == bytes);
  EXPECT_TRUE(log.Contains("is damaged", LogLevel::Error));
  EXPECT_TRUE(log.Contains("settings that could still be read", LogLevel::Error));
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] != "key_m") {
      EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i) + 1) << keys[i];
    }
  EXPECT_EQ(store.GetInt("key_~", -1), 13);
  // No row is found twice any more: a write lands on the one row.
  store.SetInt("key_~", 99);
  store.Close();
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.Keys().size(), keys.size());
  EXPECT_EQ(store.GetInt("key_~"), 99);
}

// Another program holding the write lock: writes return at once, are read back, and reach the
// file once the lock is free.
TEST_F(SettingsStoreTest, WritesDoNotWaitForALockHeldElsewhere) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("coin", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) store.SetInt("coin", i);
  // Waiting for the lock, as before, took 2 s a write.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(store.GetInt("coin"), 49);
  EXPECT_EQ(store.PendingWrites(), 1u);
  EXPECT_EQ(log.Count("keeping changes in memory"), 1u);
  EXPECT_FALSE(store.Flush());

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store.Flush());
  SettingsStore reader;
  ASSERT_TRUE(reader.Open(File()));
  EXPECT_EQ(reader.GetInt("coin"), 49);
}

TEST_F(SettingsStoreTest, ATransactionIsReadBackAndStoredWhole) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("count", 1);
  store.SetInt("unlocked", 0);
  {
    SettingsStore::Transaction together(store);
    store.SetInt("count", 2);
    {
      SettingsStore::Transaction inner(store);
      store.SetInt("unlocked", 1);
      store.DeleteKey("gone");
    }
    EXPECT_EQ(store.GetInt("count"), 2);
    EXPECT_EQ(store.GetInt("unlocked"), 1);
    // Not in the file before the outermost end.
    SettingsStore reader;
    ASSERT_TRUE(reader.Open(File()));
    EXPECT_EQ(reader.GetInt("count"), 1);
    EXPECT_EQ(reader.GetInt("unlocked"), 0);
  }
  SettingsStore reader;
  ASSERT_TRUE(reader.Open(File()));
  EXPECT_EQ(reader.GetInt("count"), 2);
  EXPECT_EQ(reader.GetInt("unlocked"), 1);
}

// A child killed between the statements of a transaction, at each of them and at random
// instants: the related values are always all old or all new.
TEST_F(SettingsStoreTest, AKillBetweenTheWritesOfATransactionLeavesAllOldOrAllNew) {
  constexpr int kValues = 4;
  auto writeAll = [](SettingsStore& store, int value) {
    SettingsStore::Transaction together(store);
    for (int k = 0; k < kValues; ++k) store.SetInt("v" + std::to_string(k), value);
  };
  auto check = [&](int oldValue, int newValue) {
    SettingsStore store;
    EXPECT_TRUE(store.Open(File()));
    const int first = store.GetInt("v0", -1);
    EXPECT_TRUE(first == oldValue || first == newValue || newValue < 0) << first;
    for (int k = 1; k < kValues; ++k) EXPECT_EQ(store.GetInt("v" + std::to_string(k), -1), first) << k;
    return first;
  };
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    writeAll(store, 0);
  }
  for (int at = 0; at < kValues; ++at) {
    SCOPED_TRACE(at);
    const int status = InChild([&] {
      SettingsStore store;
      if (!store.Open(File())) return false;
      store.SetStatementHook([at](int statement) {
        if (statement == at) raise(SIGKILL);
      });
      writeAll(store, 100 + at);
      return true;
    });
    EXPECT_EQ(status, 100 + SIGKILL);
    EXPECT_EQ(check(0, -1), 0);
  }

  // Random instants while the child writes new values as fast as it can.
  std::mt19937 random(20240611);
  int last = 0;
  for (int round = 0; round < 40; ++round) {
    auto [child, fd] = ForkWriter([&](SettingsStore& store, int i) { writeAll(store, last + i); });
    ASSERT_GT(child, 0);
    int started = 0;
    ASSERT_EQ(read(fd, &started, sizeof started), static_cast<ssize_t>(sizeof started));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    close(fd);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const int now = check(last, -1);
    EXPECT_GT(now, last);
    last = now;
  }
  EXPECT_TRUE(KeptAside().empty());
}

// Processes starting on a new folder at the same instant, some killed while they start: every
// one that lives opens a working store, and the file is never found damaged.
TEST_F(SettingsStoreTest, RacingAndKilledStartsOnANewFolderLeaveOneWorkingStore) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::filesystem::path file = folder.path / ("race" + std::to_string(round)) / "settings.db";
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[3];
    for (int c = 0; c < 3; ++c) {
      children[c] = fork();
      if (children[c] == 0) {
        close(gate[1]);
        char go;
        if (read(gate[0], &go, 1) != 1) _exit(3);
        LogCapture log;
        SettingsStore store;
        if (!store.Open(file) || !store.IsWritable()) _exit(1);
        store.SetInt("child" + std::to_string(c), c + 1);
        _exit(store.GetInt("child" + std::to_string(c)) == c + 1 && !log.Contains("", LogLevel::Warning) ? 0 : 2);
      }
    }
    close(gate[0]);
    const char go[3] = {1, 1, 1};
    ASSERT_EQ(write(gate[1], go, 3), 3);
    close(gate[1]);
    // The third child is killed at a random instant of its start.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    kill(children[2], SIGKILL);
    for (int c = 0; c < 3; ++c) {
      int status = 0;
      waitpid(children[c], &status, 0);
      if (c < 2) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << c << " status " << status;
      }
    }
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(store.IsWritable());
    EXPECT_EQ(store.GetInt("child0"), 1);
    EXPECT_EQ(store.GetInt("child1"), 2);
    EXPECT_FALSE(log.Contains("", LogLevel::Warning));
  }
}

TEST_F(SettingsStoreTest, PlayerPrefsRoutesToTheStoreInUse) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  PlayerPrefs::Use(&store);
  EXPECT_EQ(PlayerPrefs::Store(), &store);
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::SetFloat("speed", 1.5f);
  PlayerPrefs::SetString("name", "Ann");
  PlayerPrefs::Save();
  EXPECT_EQ(store.GetInt("level"), 12);
  EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
  EXPECT_TRUE(PlayerPrefs::HasKey("level"));
  PlayerPrefs::DeleteKey("level");
  EXPECT_FALSE(store.HasKey("level"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store.HasKey("name"));
  PlayerPrefs::Use(nullptr);
}

}  // namespace
}  // namespace engine
