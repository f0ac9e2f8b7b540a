// DataFolder: where the player's files live (settings database and anything else kept between runs).
// Depends on: engine/core/Log.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataFolder {
 public:
  // Uses `folder` from now on (the game's --data-dir option). An empty path goes back to the default.
  static void Set(std::filesystem::path folder);

  // The folder set with Set, else $XDG_DATA_HOME/bikeparkour, else $HOME/.local/share/bikeparkour.
  // Created on the first call after a Set. When it cannot be used the error is logged and a new
  // folder of this run only is made under the system's temp folder (a fresh name, owned and
  // readable by this user alone); when even that fails, the unusable folder is answered and the
  // run keeps its settings in memory (the store says so).
  static std::filesystem::path Get();

  // Takes the data folder for this process, so that one game at a time uses it. False when
  // another process holds it: `holder` then says which (its process id when known). A folder
  // where the lock file cannot be made (read-only) is taken without it, as nothing can be
  // written there anyway. Held until Unlock or the end of the process.
  static bool Lock(std::string* holder = nullptr);
  static void Unlock();
};

}  // namespace engine
