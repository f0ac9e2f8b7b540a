/*
 * Checks which folder DataFolder picks, that it gets created, what replaces an unusable one, and
 * how one process keeps others out of it. The choice depends on process-wide state, namely
 * environment variables and the path given to Set, so each test starts with an EnvGuard that puts
 * both back at the end. Set with an empty path clears the override, after which Get goes by the
 * environment again. The last test follows the folder through to PlayerPrefs, which opens its
 * settings file there.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name(name) {
    // The value is copied because a later setenv may invalidate the pointer from getenv; had tells
    // an unset variable from an empty one.
    const char* value = std::getenv(name);
    if (value != nullptr) saved = value;
    had = value != nullptr;
  }
  ~EnvGuard() {
    if (had) {
      setenv(name, saved.c_str(), 1);
    } else {
      unsetenv(name);
    }
    // Clears the override too, or the next test would still get this test's folder.
    DataFolder::Set({});
  }

 private:
  const char* name;
  std::string saved;
  bool had = false;
};

TEST(DataFolderTest, SetWinsOverTheEnvironmentAndIsCreated) {
  EnvGuard xdg("XDG_DATA_HOME");
  test::TempFolder temp;
  setenv("XDG_DATA_HOME", (temp.path / "xdg").c_str(), 1);
  DataFolder::Set(temp.path / "given" / "deeper");
  EXPECT_EQ(DataFolder::Get(), temp.path / "given" / "deeper");
  EXPECT_TRUE(std::filesystem::is_directory(temp.path / "given" / "deeper"));
  // The folder named by the environment is not even created while an override is set.
  EXPECT_FALSE(std::filesystem::exists(temp.path / "xdg"));
}

TEST(DataFolderTest, DefaultsToXdgDataHomeThenHome) {
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");
  test::TempFolder temp;
  DataFolder::Set({});
  setenv("XDG_DATA_HOME", (temp.path / "xdg").c_str(), 1);
  EXPECT_EQ(DataFolder::Get(), temp.path / "xdg" / "bikeparkour");
  EXPECT_TRUE(std::filesystem::is_directory(temp.path / "xdg" / "bikeparkour"));

  // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  setenv("HOME", temp.path.c_str(), 1);
  DataFolder::Set({});
  EXPECT_EQ(DataFolder::Get(), temp.path / ".local" / "share" / "bikeparkour");
}

// The fallback is a new folder of this user alone: never a fixed shared name that someone
// else could have planted (a link to elsewhere, a crafted cache).
TEST(DataFolderTest, AnUnusableFolderFallsBackToAFreshPrivateTempFolder) {
  EnvGuard tmpdir("TMPDIR");
  test::TempFolder temp;
  setenv("TMPDIR", temp.path.c_str(), 1);
  std::filesystem::create_directories(temp.path / "elsewhere");
  std::filesystem::create_directory_symlink(temp.path / "elsewhere", temp.path / "bikeparkour");
  // A regular file cannot have children, so creating "file/sub" fails even for root, where
  // permission bits would not stop it.
  test::WriteBytes(temp.path / "file", "x");

  std::vector<std::filesystem::path> got;
  for (int run = 0; run < 2; ++run) {
    LogCapture log;
    DataFolder::Set(temp.path / "file" / "sub");
    got.push_back(DataFolder::Get());
    EXPECT_TRUE(log.Contains((temp.path / "file" / "sub").string(), LogLevel::Error));
    EXPECT_TRUE(log.Contains(got.back().string(), LogLevel::Error));
  }
  EXPECT_NE(got[0], got[1]);
  for (const auto& folder : got) {
    EXPECT_EQ(folder.parent_path(), temp.path);
    // symlink_status does not follow links, so a link to a folder would fail here.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(folder)));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_NE(std::filesystem::canonical(folder), std::filesystem::canonical(temp.path / "elsewhere"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(temp.path / "elsewhere"));
}

TEST(DataFolderTest, OneProcessAtATimeHoldsTheFolder) {
  EnvGuard xdg("XDG_DATA_HOME");
  test::TempFolder temp;
  DataFolder::Set(temp.path);
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  if (child == 0) {
    char c = DataFolder::Lock() ? 1 : 0;
    // The child reports its result, then blocks on the release pipe, holding the lock meanwhile.
    // It leaves by _exit so that the parent's guards and temp folder are not torn down twice.
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(release[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  char locked = 0;
  ASSERT_EQ(read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 1);
  std::string holder;
  EXPECT_FALSE(DataFolder::Lock(&holder));
  EXPECT_EQ(holder, "process " + std::to_string(child));
  ASSERT_EQ(write(release[1], &locked, 1), 1);
  int status = 0;
  // Waiting for the child to end, not just for the release byte to be sent, ensures its lock is
  // gone before the next attempt.
  waitpid(child, &status, 0);
  EXPECT_TRUE(DataFolder::Lock(&holder));
  EXPECT_TRUE(DataFolder::Lock());  // held already
  DataFolder::Unlock();
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST(DataFolderTest, PlayerPrefsOpensSettingsInTheDataFolderOnFirstUse) {
  EnvGuard xdg("XDG_DATA_HOME");
  test::TempFolder temp;
  DataFolder::Set(temp.path);
  // Drops any store in use, so the SetInt below has to open one itself.
  PlayerPrefs::Use(nullptr);
  PlayerPrefs::SetInt("first", 1);
  EXPECT_EQ(PlayerPrefs::Store()->File(), temp.path / "settings.db");
  EXPECT_TRUE(PlayerPrefs::Store()->IsOpen());
  EXPECT_TRUE(std::filesystem::exists(temp.path / "settings.db"));
  EXPECT_EQ(PlayerPrefs::GetInt("first"), 1);
  PlayerPrefs::Store()->Close();
}

}  // namespace
}  // namespace engine
