// A picture of the real game with bots racing, for checking the rank board and its notices
// by eye. Skipped unless BP_SHOT_DIR names a folder; then, under a display, it plays the
// shipped game headless with the autopilot (quick), adds a window and draws a few frames,
// and writes race.png there (and race_near.png with a bot riding close in front of the
// camera, for checking the bots' riders by eye):
//   BP_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/game/game_tests --gtest_filter='RaceShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <cmath>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/render/Camera.h"
#include "game/bots/BikerBot.h"
#include "game/bots/ParkourBotManager.h"
#include "game/bots/RankUI.h"
#include "game/rider/RiderPoseAnimator.h"
#include "tests/game/app/ShippedGameFixture.h"

namespace game {
namespace {

class RaceShot : public test::ShippedGame {
 protected:
  void SetUp() override {
    BP_SHOT_DIR_OR_SKIP(dir);
    ShippedGame::SetUp();
  }
  // Adds a window, draws a few frames and writes the picture as `name` in the folder.
  void Shoot(const std::string& name) {
    engine::RenderSystem* renderer = bptest::AddWindowRenderer(*eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    Frames(3);
    const std::string file = dir + "/" + name;
    ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
  }
  std::string dir;
};

TEST_F(RaceShot, BotsRacingWithTheRankBoard) {
  ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach the race";
  // On until a join or leave notice is up over the play screen (no ad over it).
  auto noticeShown = [] {
    auto* play = Screen("PlayGUIB");
    if (!IsOpen("PlayGUIB") || engine::LocalAdNetwork::Ensure()->Showing()) return false;
    for (auto* notice : play->gameObject()->GetComponentsInChildren<ConnectText>(false))
      if (notice->text && notice->text->color().a > 0.9f) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(noticeShown, 60 * 180)) << "no join or leave notice over the play screen within three minutes";

  Shoot("race.png");
}

TEST_F(RaceShot, ABotRidingCloseInFrontOfTheCamera) {
  ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach the race";
  // A bot's rider near enough to be posed every frame, well inside the picture.
  auto botClose = [] {
    auto* cam = engine::Camera::main();
    auto* bots = engine::GameObject::FindObjectOfType<ParkourBotManager>();
    if (!cam || !bots || !IsOpen("PlayGUIB") || engine::LocalAdNetwork::Ensure()->Showing()) return false;
    for (const auto& bot : bots->createdBots()) {
      if (!bot || !bot->isAlive()) continue;
      const engine::Vector3 p = bot->transform()->position();
      const engine::Vector3 v = cam->WorldToViewportPoint(p);
      // Off to a side of the player's rider (who rides in the middle), so not hidden by it.
      const bool beside = std::fabs(v.x - 0.5f) > 0.12f;
      if (v.z > 4 && v.z < 14 && beside && v.x > 0.15f && v.x < 0.85f && v.y > 0.2f && v.y < 0.8f &&
          RiderPoseAnimator::DetailInterval(p) == 1)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(RunUntil(botClose, 60 * 180)) << "no bot rode close in front of the camera within three minutes";

  Shoot("race_near.png");
}

}  // namespace
}  // namespace game
