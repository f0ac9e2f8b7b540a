#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <stb_image.h>

#include "tests/engine/storage/StorageTestSupport.h"

// Runs the renderer's test scene under a virtual X display with Mesa's software GL and
// checks that a real picture came out.
TEST(RenderDemo, ScreenshotUnderXvfb) {
  if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb not installed";
  // Named per process: other worktrees' runs of this test share the temporary folder.
  const auto png = engine::test::FreshTestPath("render_demo", ".png");
  // The GL driver and D-Bus keep a few allocations until exit; leak checks of our own code
  // are the headless tests' job, so they are off for the child.
  const auto log = engine::test::FreshTestPath("render_demo", ".log");
  std::string cmd = std::string("env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " BP_SOURCE_DIR "/scripts/with-xvfb ") +
                    RENDER_DEMO_PATH + " --frames 2 --screenshot " + png.string() + " > " + log.string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // Mesa's software renderer is recognised and draws without multisampling by default.
  std::ifstream in(log);
  std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(output.find("llvmpipe"), std::string::npos) << output;
  EXPECT_NE(output.find("(software: no multisampling"), std::string::npos) << output;
  // It draws the 3D scene into a smaller buffer, stretched to the window's size below.
  EXPECT_NE(output.find("the scene at 75% of the window"), std::string::npos) << output;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  std::set<int> colours;
  for (int i = 0; i < w * h; i += 97) colours.insert(px[i * 3] << 16 | px[i * 3 + 1] << 8 | px[i * 3 + 2]);
  // Sky gradient, ground, lit primitives: far more than a handful of distinct colours.
  EXPECT_GT(colours.size(), 200u);
  // Top of the sky is bluer than red; the bottom (ground) greener than blue.
  const unsigned char* top = px + (200 * w + 600) * 3;
  const unsigned char* bottom = px + ((h - 20) * w + 20) * 3;
  EXPECT_GT(top[2], top[0]);
  EXPECT_GT(bottom[1], bottom[2]);
  stbi_image_free(px);
  std::filesystem::remove(png);
  std::filesystem::remove(log);
}
