#include "engine/storage/DataFolder.h"

#include <cstdlib>       // Required for: std::getenv
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Persistence.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "bikeparkour";

struct FolderState {
  std::filesystem::path chosen;                 // from Set, empty for the default
  std::optional<std::filesystem::path> ready;   // resolved and created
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

  std::error_code error;
  std::filesystem::path fallback = std::filesystem::temp_directory_path(error) / kAppFolder;
  if (error) fallback = std::filesystem::path("/tmp") / kAppFolder;
  Log::Error(Str("DataFolder: cannot use data folder '", folder.string(), "' (", why, "); saving to '",
                 fallback.string(), "' for this run. Pass --data-dir with a writable folder to fix it."));
  std::string fallbackWhy;
  if (!MakeFolder(fallback, fallbackWhy)) {
    Log::Error(Str("DataFolder: cannot create '", fallback.string(), "' either (", fallbackWhy, ")"));
  }
  state.ready = fallback;
  return fallback;
}

}  // namespace engine
