// A fresh settings store and data folder per test, so progress and analytics never leak
// between tests or into the player's folder.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace game_data_test {

struct SentEvent {
  std::string name;
  std::vector<API::LogEvent::Parameter> params;
};

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("game-data");
    std::filesystem::create_directories(folder);
    engine::DataFolder::Set(folder);
    ASSERT_TRUE(store.Open(folder / "settings.db"));
    engine::PlayerPrefs::Use(&store);
    eventSub = API::LogEvent::FirebaseLogger::OnEventSent.Add(
        [this](const std::string& name, const std::vector<API::LogEvent::Parameter>& params) {
          events.push_back({name, params});
        });
  }
  void TearDown() override {
    API::LogEvent::FirebaseLogger::OnEventSent.Remove(eventSub);
    engine::PlayerPrefs::Use(nullptr);
    store.Close();
    engine::Resources::ClearCache();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
    engine::Log::SetConsoleEnabled(true);
  }

  // Does `act` in child processes, each on a connection of its own to this test's store and
  // killed right after its write number 0, 1, 2, ... of the store; `check(at)` looks at the
  // file after the child killed after write `at`. Answers how many children were killed
  // before one got past its last write.
  template <class Act, class Check>
  int KillAfterEachWrite(Act act, Check check) {
    for (int at = 0;; ++at) {
      pid_t child = fork();
      if (child == 0) {
        engine::SettingsStore own;  // not the connection inherited from this process
        own.Open(folder / "settings.db");
        engine::PlayerPrefs::Use(&own);
        own.SetStatementHook([at](int statement) {
          if (statement == at) raise(SIGKILL);
        });
        act();
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFSIGNALED(status)) return at;  // past the last write: this child finished
      if (WTERMSIG(status) != SIGKILL) {
        ADD_FAILURE() << "the child died of signal " << WTERMSIG(status) << " after write " << at;
        return at;
      }
      check(at);
    }
  }

  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
  }

  std::filesystem::path folder;
  engine::SettingsStore store;
  std::vector<SentEvent> events;
  engine::SubscriptionId eventSub = 0;
};

inline std::string Text(const API::LogEvent::Parameter& p) {
  const auto* s = std::get_if<std::string>(&p.value);
  return s ? *s : std::string("<number>");
}

}  // namespace game_data_test
