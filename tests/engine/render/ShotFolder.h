// The picture tests write PNGs to be looked at by eye. They run only when BP_SHOT_DIR names a
// folder, under a display (Xvfb will do), and are skipped otherwise:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/<layer>/<binary> --gtest_filter='...Shot*'   (one command line)
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace bptest {

// The folder BP_SHOT_DIR names; empty when it is unset or empty.
inline std::string ShotDir() {
  const char* dir = std::getenv("BP_SHOT_DIR");
  return dir ? dir : "";
}

}  // namespace bptest

// In a test body or a fixture's SetUp: sets the std::string `dir` to the pictures' folder, or
// skips the test when BP_SHOT_DIR names none.
#define BP_SHOT_DIR_OR_SKIP(dir)               \
  if (((dir) = ::bptest::ShotDir()).empty()) \
  GTEST_SKIP() << "set BP_SHOT_DIR (and run under a display) to write the pictures"
