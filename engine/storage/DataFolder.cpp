#include "engine/storage/DataFolder.h"

#include <fcntl.h>       // Required for: open (lock file)
#include <sys/file.h>    // Required for: flock
#include <unistd.h>

#include <cerrno>
#include <cstdlib>       // Required for: std::getenv, mkdtemp
#include <cstring>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Persistence.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "bikeparkour";

constexpr const char* kLockFile = ".lock";

struct FolderState {
  std::filesystem::path chosen;                 // from Set, empty for the default
  std::optional<std::filesystem::path> ready;   // resolved and created
  int lockFd = -1;
};

FolderState& State() {
  static FolderState state;
  return state;
}

// Relative values are ignored, as the XDG base directory rules ask.
std::filesystem::path AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path DefaultFolder() {
  if (auto own = Persistence::PlatformFolder(); !own.empty()) return own;
  if (auto xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / kAppFolder;
  if (auto home = AbsoluteEnv("HOME"); !home.empty()) return home / ".local" / "share" / kAppFolder;
  return {};
}

bool MakeFolder(const std::filesystem::path& folder, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    why = error.message();
    return false;
  }
  if (!std::filesystem::is_directory(folder, error)) {
    why = "it exists and is not a folder";
    return false;
  }
  return true;
}

}  // namespace

void DataFolder::Set(std::filesystem::path folder) {
  Unlock();
  State().chosen = std::move(folder);
  State().ready.reset();
}

std::filesystem::path DataFolder::Get() {
  FolderState& state = State();
  if (state.ready) return *state.ready;

  std::filesystem::path folder = state.chosen.empty() ? DefaultFolder() : state.chosen;
  std::string why = "neither XDG_DATA_HOME nor HOME is set to an absolute path";
  if (!folder.empty() && MakeFolder(folder, why)) {
    state.ready = folder;
    return folder;
  }

  // A fixed shared name could be planted by another user (a link, a crafted cache): the
  // fallback is a new folder with a name of its own, made by mkdtemp with mode 0700.
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  std::string pattern = (temp / (std::string(kAppFolder) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) {
    Log::Error(Str("DataFolder: cannot use data folder '", folder.string(), "' (", why, "); saving to the new folder '",
                   pattern, "' for this run only. Pass --data-dir with a writable folder to keep progress."));
    state.ready = std::filesystem::path(pattern);
    return *state.ready;
  }
  Log::Error(Str("DataFolder: cannot use data folder '", folder.string(), "' (", why, ") nor make one under '",
                 temp.string(), "' (", std::strerror(errno),
                 "); nothing of this run is saved. Pass --data-dir with a writable folder."));
  state.ready = folder;
  return folder;
}

bool DataFolder::Lock(std::string* holder) {
  FolderState& state = State();
  if (state.lockFd >= 0) return true;
  const std::filesystem::path file = Get() / kLockFile;
  // O_NOFOLLOW: a link planted at the lock's name is not followed to some other file.
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Log::Debug(Str("DataFolder: no lock file at '", file.string(), "' (", std::strerror(errno), "); going on without"));
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    if (holder) {
      char text[32] = {};
      const ssize_t n = pread(fd, text, sizeof text - 1, 0);
      std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      *holder = why == EWOULDBLOCK ? (pid.empty() ? std::string("another process") : Str("process ", pid))
                                   : Str("a lock error (", std::strerror(why), ")");
    }
    close(fd);
    return false;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds without the number; the number only makes the message clearer.
  }
  state.lockFd = fd;
  return true;
}

void DataFolder::Unlock() {
  FolderState& state = State();
  if (state.lockFd < 0) return;
  flock(state.lockFd, LOCK_UN);
  close(state.lockFd);
  state.lockFd = -1;
}

}  // namespace engine
