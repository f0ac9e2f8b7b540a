// Persistence: how files in the data folder reach lasting storage on this platform.
// On the desktop the file system keeps every write and these calls do nothing. In the browser
// the data folder is a memory file system mirrored into the page's IndexedDB
// (Storage.js reads it back before the game starts): writes are copied over by Flush,
// which the main loop runs after each frame that wrote, holding the next frame until the copy
// is done, so a committed write is lasting before another frame begins.
#pragma once

#include <filesystem>

namespace engine {

class Persistence {
 public:
  // The platform's own data folder ("/data" in the browser), or empty for the desktop's rules.
  static std::filesystem::path PlatformFolder();
  // A file in the data folder changed (the settings store calls it after each commit).
  static void NoteWrite();
  // Whether writes noted since the last Flush still wait to be copied.
  static bool HasUnflushedWrites();
  // Starts copying the data folder to lasting storage (a second Flush during a copy runs after it).
  static void Flush();
  // Whether a copy started by Flush is still under way.
  static bool Flushing();
};

}  // namespace engine
