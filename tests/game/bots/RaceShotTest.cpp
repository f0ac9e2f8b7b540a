// A picture of the real game with bots racing, for checking the rank board and its notices
// by eye. Skipped unless BP_SHOT_DIR names a folder; then, under a display, it plays the
// first scene with the autopilot (without drawing, so it is quick), then draws a few
// frames and writes race.png there:
//   BP_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/game/game_tests --gtest_filter='RaceShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/game/ShotSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "game/bots/RankUI.h"
#include "tests/game/app/FirstSceneSupport.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

class RaceShot : public game_data_test::DataFixture {};

TEST_F(RaceShot, BotsRacingWithTheRankBoard) {
  const char* env = std::getenv("BP_SHOT_DIR");
  if (!env || !*env) GTEST_SKIP() << "set BP_SHOT_DIR (and run under a display) to write the picture";
  auto engPtr = test::MakeFirstSceneEngine(true);
  engine::Engine& eng = *engPtr;
  ASSERT_TRUE(test::PlayIntoTheRace(eng)) << "the game did not reach the race";
  // Into the race, until a join or leave notice is up over the play screen (no ad over it).
  auto noticeShown = [] {
    auto* play = test::OpenScreen("PlayGUIB");
    if (play)
      for (auto* notice : play->gameObject()->GetComponentsInChildren<ConnectText>(false))
        if (notice->text && notice->text->color().a > 0.9f) return true;
    return false;
  };
  bool shown = false;
  for (int i = 0; i < 60 * 180 && !shown; ++i) {
    eng.Frame();
    shown = noticeShown() && !engine::LocalAdNetwork::Ensure()->Showing();
  }
  ASSERT_TRUE(shown) << "no join or leave notice over the play screen within three minutes";

  engine::RenderSystem* renderer = game::test::AddWindowRenderer(eng, 500);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  eng.RunFrames(3);
  const std::string file = std::string(env) + "/race.png";
  ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
}

}  // namespace
}  // namespace game
