// The main of every test binary. Each test process works in a scratch folder of its own,
// made under the system's temporary folder and named after the process; TMPDIR and
// TEST_TMPDIR point into it, so every folder a test makes (and every game process it starts)
// lands inside and goes with it when the process ends, passed or failed. A process that never
// got to clean up (a crash, a kill on timeout) leaves its folder behind: the next test process
// removes the folders whose process is gone.
#include <signal.h>      // Required for: kill (is the owner of a scratch folder alive?)
#include <sys/stat.h>    // Required for: lstat (only our own real folders are swept)
#include <unistd.h>      // Required for: getpid, getuid

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "bp-test-";
constexpr const char* kOwnedVariable = "BP_TEST_SCRATCH";

// The pid in "bp-test-<pid>-XXXXXX", or 0 for any other name.
pid_t OwnerOf(const std::string& name) {
  const std::string prefix = kPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = name.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos) return 0;
  for (size_t i = 0; i < dash; ++i)
    if (rest[i] < '0' || rest[i] > '9') return 0;
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

void SweepDeadFolders(const fs::path& parent) {
  std::error_code error;
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    const pid_t owner = OwnerOf(it->path().filename().string());
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

class ScratchRoot {
 public:
  ScratchRoot() {
    // A child run of the same binary (a death test) keeps its parent's folder.
    if (const char* inherited = std::getenv(kOwnedVariable); inherited != nullptr && *inherited != '\0') return;
    std::error_code error;
    fs::path parent = fs::temp_directory_path(error);
    if (error) parent = "/tmp";
    SweepDeadFolders(parent);
    std::string pattern = (parent / (kPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return;  // tests then use the system folder itself
    path = pattern;
    owner = getpid();
    setenv("TMPDIR", path.c_str(), 1);
    setenv("TEST_TMPDIR", path.c_str(), 1);
    setenv(kOwnedVariable, path.c_str(), 1);
  }
  ~ScratchRoot() {
    // A forked death-test child that exits through here leaves its parent's folder alone.
    if (path.empty() || getpid() != owner) return;
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

 private:
  fs::path path;
  pid_t owner = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Static, so that a test that calls exit() cleans up as well.
  static ScratchRoot scratch;
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
