#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/Log.h"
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
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    SettingsStore store;
    if (!store.Open(File())) _exit(1);
    for (int i = 0;; ++i) {
      store.SetInt("k" + std::to_string(i), i * 7 + 1);
      store.SetString("s" + std::to_string(i % 50), std::string(static_cast<size_t>(i % 300), 'x'));
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  close(fds[1]);
  std::set<int> reported;
  int i = 0;
  while (reported.size() < 400 && read(fds[0], &i, sizeof i) == sizeof i) reported.insert(i);
  kill(child, SIGKILL);
  while (read(fds[0], &i, sizeof i) == sizeof i) reported.insert(i);
  close(fds[0]);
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

    // The fresh store works and survives a reopen.
    EXPECT_FALSE(store.HasKey("key1"));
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

TEST_F(SettingsStoreTest, AFailedWriteLogsAndKeepsTheOldValue) {
  // Root ignores file modes, so fail the writes with a file size limit of zero.
  int status = InChild([&] {
    SettingsStore store;
    if (!store.Open(File())) return false;
    store.SetString("name", "old");
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) return false;
    LogCapture log;
    store.SetString("name", std::string(100000, 'n'));
    store.SetInt("new key", 1);
    return log.Contains("name", LogLevel::Error) && log.Contains("new key", LogLevel::Error) &&
           store.GetString("name") == "old" && !store.HasKey("new key");
  });
  EXPECT_EQ(status, 0);
  SettingsStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetString("name"), "old");
  EXPECT_FALSE(store.HasKey("new key"));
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
