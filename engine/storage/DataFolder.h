// DataFolder: where the player's files live (settings database and anything else kept between runs).
// Depends on: engine/core/Log.
#pragma once

#include <filesystem>

namespace engine {

class DataFolder {
 public:
  // Uses `folder` from now on (the game's --data-dir option). An empty path goes back to the default.
  static void Set(std::filesystem::path folder);

  // The folder set with Set, else $XDG_DATA_HOME/bikeparkour, else $HOME/.local/share/bikeparkour.
  // Created on the first call after a Set; when it cannot be created the error is logged and a
  // folder under the system's temp folder is answered instead, so the game still runs.
  static std::filesystem::path Get();
};

}  // namespace engine
