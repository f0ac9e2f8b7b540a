// The test processes' scratch folders: a run that fails leaves nothing behind in the
// temporary folder, and a folder left by a run that died is removed by the next run, while
// the folder of a run still going is kept.
#include <fcntl.h>       // Required for: O_WRONLY (the child's output goes nowhere)
#include <spawn.h>       // Required for: posix_spawn (a second run of this binary)
#include <sys/wait.h>    // Required for: waitpid
#include <unistd.h>      // Required for: getpid, getppid

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFlag = "BP_SCRATCH_TEST_CHILD";

// Runs `argv` with `env` and its output thrown away; the wait status.
int RunQuiet(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> args, vars;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  args.push_back(nullptr);
  vars.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// This process's environment with the scratch variables taken out and `extra` added.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** v = environ; *v; ++v) {
    const std::string var = *v;
    if (var.rfind("TMPDIR=", 0) == 0 || var.rfind("TEST_TMPDIR=", 0) == 0 || var.rfind("BP_TEST_SCRATCH=", 0) == 0) continue;
    env.push_back(var);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

TEST(ScratchFolder, AFailedRunLeavesNothingAndADeadRunsFolderIsSwept) {
  if (std::getenv(kChildFlag)) {
    // The second run: it writes as tests do, then fails.
    const fs::path made = fs::path(::testing::TempDir()) / "level_objects-1" / "settings.db";
    fs::create_directories(made.parent_path());
    std::ofstream(made) << "x";
    std::ofstream(fs::temp_directory_path() / "loose.png") << "x";
    FAIL() << "fails on purpose";
  }
  const fs::path parent = fs::path(::testing::TempDir()) / "system-temp";
  fs::create_directories(parent);
  const pid_t gone = static_cast<pid_t>([] {
    pid_t pid = 0;
    char* none[] = {const_cast<char*>("/bin/true"), nullptr};
    if (posix_spawn(&pid, "/bin/true", nullptr, nullptr, none, environ) != 0) return pid_t{0};
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
  }());
  ASSERT_GT(gone, 0);
  const std::string deadRun = "bp-test-" + std::to_string(gone) + "-AbCdEf";
  const std::string liveRun = "bp-test-" + std::to_string(getppid()) + "-GhIjKl";
  const std::string other = "bp-test-notapid-MnOpQr";
  for (const auto& name : {deadRun, liveRun, other}) fs::create_directories(parent / name / "inside");

  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const int status = RunQuiet({self, "--gtest_filter=ScratchFolder.AFailedRunLeavesNothingAndADeadRunsFolderIsSwept"},
                         ChildEnvironment({"TMPDIR=" + parent.string(), std::string(kChildFlag) + "=1"}));
  ASSERT_TRUE(WIFEXITED(status)) << "the second run did not end by itself (status " << status << ")";
  EXPECT_NE(WEXITSTATUS(status), 0) << "the second run was meant to fail";

  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(parent)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{liveRun, other}))
      << "only the folders of the run still going and of no run at all stay";
}

}  // namespace
