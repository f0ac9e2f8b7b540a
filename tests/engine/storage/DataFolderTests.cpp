#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name(name) {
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

TEST(DataFolderTest, AFolderThatCannotBeCreatedFallsBackToTempWithAnError) {
  EnvGuard xdg("XDG_DATA_HOME");
  test::TempFolder temp;
  test::WriteBytes(temp.path / "file", "x");
  LogCapture log;
  DataFolder::Set(temp.path / "file" / "sub");
  std::filesystem::path got = DataFolder::Get();
  EXPECT_NE(got, temp.path / "file" / "sub");
  EXPECT_TRUE(std::filesystem::is_directory(got));
  EXPECT_TRUE(log.Contains((temp.path / "file" / "sub").string(), LogLevel::Error));
}

TEST(DataFolderTest, PlayerPrefsOpensSettingsInTheDataFolderOnFirstUse) {
  EnvGuard xdg("XDG_DATA_HOME");
  test::TempFolder temp;
  DataFolder::Set(temp.path);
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
