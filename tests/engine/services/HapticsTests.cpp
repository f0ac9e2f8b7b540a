#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Haptics.h"

namespace engine {
namespace {

struct Pulse {
  float low, high;
  int milliseconds;
};

TEST(Haptics, ImpactsReachTheOutputOnlyWhenEnabled) {
  std::vector<Pulse> pulses;
  Haptics::SetOutput([&](float low, float high, int ms) {
    pulses.push_back({low, high, ms});
    return true;
  });
  EXPECT_TRUE(Haptics::ImpactLight());
  EXPECT_TRUE(Haptics::ImpactMedium());
  ASSERT_EQ(pulses.size(), 2u);
  // Medium is felt more than light: stronger on both motors and longer.
  EXPECT_GT(pulses[1].low + pulses[1].high, pulses[0].low + pulses[0].high);
  EXPECT_GT(pulses[1].milliseconds, pulses[0].milliseconds);
  for (const Pulse& p : pulses) {
    EXPECT_GE(p.low, 0.0f);
    EXPECT_LE(p.high, 1.0f);
  }

  Haptics::SetEnabled(false);
  EXPECT_FALSE(Haptics::ImpactLight());
  EXPECT_FALSE(Haptics::ImpactMedium());
  EXPECT_EQ(pulses.size(), 2u);
  Haptics::SetEnabled(true);
  Haptics::SetOutput(nullptr);
}

TEST(Haptics, HeadlessRunWithNoControllerFeelsNothing) {
  Engine engine;
  auto* input = static_cast<InputSystem*>(engine.AddSystem(std::make_unique<InputSystem>(), SystemOrder::Input));
  engine.RunFrames(1);
  EXPECT_EQ(input->controllerCount(), 0);
  EXPECT_FALSE(Haptics::ImpactLight());
  EXPECT_FALSE(Haptics::ImpactMedium());
}

}  // namespace
}  // namespace engine
