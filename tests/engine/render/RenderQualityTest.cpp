/*
 * Runs a table of settings through ChooseQuality and compares the four resulting fields with the
 * values each row expects. A row pairs a config with a software flag, so it can check a default,
 * an explicit setting or a clamp on either kind of renderer. The checks are EXPECTs tagged with
 * the row's description, so one bad row does not hide the ones after it.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"

using engine::ChooseQuality;
using engine::RenderConfig;
using engine::RenderQuality;

// A software renderer draws with fewer samples, texels and pixels; a GPU keeps the full look;
// an explicit setting wins on either.
TEST(RenderQuality, ChosenPerRendererUnlessSet) {
  struct Case {
    const char* what;
    RenderConfig config;
    bool software;
    RenderQuality expected;
  };
  // A negative value leaves that field to the renderer's default, while 0 is a real setting: msaa
  // 0 gives 0 samples on a GPU, where -1 gives 4.
  auto config = [](int msaa, int map, int taps, float scale) {
    RenderConfig c;
    c.msaaSamples = msaa;
    c.shadowMapSize = map;
    c.shadowFilterTaps = taps;
    c.sceneScale = scale;
    return c;
  };
  const Case cases[] = {
      {"GPU defaults", RenderConfig{}, false, {4, 2048, 9, 1.0f}},
      {"software defaults", RenderConfig{}, true, {0, 1024, 1, 0.75f}},
      {"software asked for the full look", config(0, 2048, 9, 1.0f), true, {0, 2048, 9, 1.0f}},
      {"GPU asked for the cheap look", config(0, 512, 1, 0.5f), false, {0, 512, 1, 0.5f}},
      {"a multisampled buffer keeps the window's size", config(4, -1, -1, 0.5f), true, {4, 1024, 1, 1.0f}},
      {"scale clamped to a quarter", config(0, -1, -1, 0.1f), true, {0, 1024, 1, 0.25f}},
      {"scale above one clamped", config(0, -1, -1, 3.0f), false, {0, 2048, 9, 1.0f}},
      {"taps other than 1 or 9 read as the 3x3 filter", config(-1, -1, 4, -1.0f), true, {0, 1024, 9, 0.75f}},
      {"zero taps read as one", config(-1, -1, 0, -1.0f), false, {4, 2048, 1, 1.0f}},
  };
  for (const Case& c : cases) {
    RenderQuality q = ChooseQuality(c.config, c.software);
    EXPECT_EQ(q.samples, c.expected.samples) << c.what;
    EXPECT_EQ(q.shadowMapSize, c.expected.shadowMapSize) << c.what;
    EXPECT_EQ(q.shadowTaps, c.expected.shadowTaps) << c.what;
    EXPECT_FLOAT_EQ(q.sceneScale, c.expected.sceneScale) << c.what;
  }
}
