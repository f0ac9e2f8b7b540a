// A data folder of the benchmark's own (stored settings, navigation cache), removed at the
// end, with the console quiet so that log lines do not mix with the figures.
#pragma once

#include <stdlib.h>  // Required for: mkdtemp

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace bench {

struct TempData {
  TempData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bp-bench-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    engine::DataFolder::Set(path);
    engine::Log::SetConsoleEnabled(false);
  }
  ~TempData() {
    engine::DataFolder::Set({});
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;
  // The next load of a world bakes its navigation mesh again.
  void ClearNavCache() {
    std::error_code ec;
    std::filesystem::remove_all(path / "navcache", ec);
  }
  std::filesystem::path path;
};

}  // namespace bench
