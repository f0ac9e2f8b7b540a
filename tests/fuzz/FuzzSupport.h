// Shared by the fuzz targets: quiet logs and a scratch folder of this process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Created once, emptied by Fresh() before each input that uses files, removed at exit.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    engine::Log::SetConsoleEnabled(false);
    auto path = std::filesystem::temp_directory_path() / ("bp-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  // Registered after the path is made, so it runs before the path is destroyed.
  [[maybe_unused]] static const bool removedAtExit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }) == 0;
  return folder;
}

inline const std::filesystem::path& Fresh() {
  const auto& folder = Scratch();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A check of the code under test: a broken promise ends the run as a crash would.
inline void Expect(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace fuzz
