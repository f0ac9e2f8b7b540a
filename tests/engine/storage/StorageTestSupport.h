// Temporary places for tests: a fresh folder removed afterwards, a path named for the running
// test, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid (paths of one test process)

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bp-storage-XXXXXX").string();
    path = mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};

// "<prefix>-<pid>-<test name><suffix>" in the tests' temporary folder, with whatever an earlier
// run left there removed (a folder, or a file such as a store's ".db").
inline std::filesystem::path FreshTestPath(const std::string& prefix, const std::string& suffix = "") {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                                     (prefix + "-" + std::to_string(getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix);
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return path;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace engine::test
