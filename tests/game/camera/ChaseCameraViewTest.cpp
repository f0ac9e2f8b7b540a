// The chase camera's view of the shipped game's first stages, ridden by the autopilot: the
// camera never passes through or right by a coin or a gift pickup on the road or the burst at
// a reached checkpoint (the burst stays up, frozen, under the stage clear screen, so a camera caught in
// it shows a yellow wall behind that screen). With
// BP_SHOT_DIR set, under a display, ChaseCameraViewShot pictures the camera passing a burst
// (burst_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/level/pickups/CoinB.h"
#include "game/level/pickups/GetPointB.h"
#include "tests/engine/render/ShotSupport.h"
#include "tests/game/app/ShippedGameFixture.h"

namespace game {
namespace {

class ChaseCameraView : public test::ShippedGame {
 protected:
  // The window's frame: the camera's damping and the rider's steps as a player sees them.
  GameOptions Options() const override {
    GameOptions options = ShippedGame::Options();
    options.fixedDt = 1.0 / 30.0;
    return options;
  }
};

bool UnderCheckpointBurst(engine::Transform* t) {
  for (; t; t = t->parent())
    if (t->gameObject()->name() == "CheckPointEffect") return true;
  return false;
}

// The checkpoint bursts' emitters with particles up.
std::vector<engine::ParticleSystem*> Bursts() {
  std::vector<engine::ParticleSystem*> bursts;
  for (engine::ParticleSystem* emitter : engine::ParticleSystem::All())
    if (emitter->IsAlive() && emitter->ParticleCount() > 0 && UnderCheckpointBurst(emitter->transform()))
      bursts.push_back(emitter);
  return bursts;
}
bool BurstUp() { return !Bursts().empty(); }

// The camera's distance to the nearest point of a piece's box (0 inside it).
float Gap(const engine::Vector3& eye, const engine::Bounds& box) {
  const engine::Vector3 lo = box.min(), hi = box.max();
  const engine::Vector3 nearest(std::clamp(eye.x, lo.x, hi.x), std::clamp(eye.y, lo.y, hi.y), std::clamp(eye.z, lo.z, hi.z));
  return (eye - nearest).magnitude();
}

TEST_F(ChaseCameraView, TheCameraKeepsClearOfPickupsAndTheCheckpointBurst) {
  ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach the race";
  // Nothing passes through the camera or right by it: a coin 1 m before it is a disc over
  // half the picture tall. The camera rides 7 m behind the rider and about 3.5 m above the road.
  constexpr float kNearest = 1.0f;
  int bursts = 0, framesWithCoins = 0;
  bool burstUp = false;
  float nearestBurst = INFINITY, nearestCoin = INFINITY, nearestPickup = INFINITY;
  for (int frame = 0; frame < 30 * 60 && bursts < 4; ++frame) {
    Frames(1);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 eye = cam->transform()->position();
    bool coinNow = false;
    for (engine::MeshRenderer* piece : engine::GameObject::FindObjectsOfType<engine::MeshRenderer>(false)) {
      if (!piece->enabled()) continue;
      const bool coin = piece->GetComponentInParent<CoinB>() != nullptr;
      if (!coin && !piece->GetComponentInParent<GetPointB>()) continue;
      const float gap = Gap(eye, piece->bounds());
      EXPECT_GT(gap, kNearest) << (coin ? "a coin (" : "a gift pickup (") << piece->gameObject()->name()
                               << ") is next to the camera at frame " << frame;
      if (coin) {
        coinNow = coinNow || cam->WorldToViewportPoint(piece->bounds().center).z > 0;
        nearestCoin = std::min(nearestCoin, gap);
      } else {
        nearestPickup = std::min(nearestPickup, gap);
      }
    }
    // The burst's particles are quads facing the camera; a faded one is not seen.
    const std::vector<engine::ParticleSystem*> burst = Bursts();
    for (engine::ParticleSystem* emitter : burst)
      for (const engine::Particle& p : emitter->Simulation().Particles()) {
        if (!p.alive || engine::ParticleSimulation::ColorOf(emitter->settings, p).a < 0.2f) continue;
        const float reach = engine::ParticleSimulation::SizeOf(emitter->settings, p) * 0.5f * std::sqrt(2.0f);
        const float gap = std::max(0.0f, (p.position - eye).magnitude() - reach);
        EXPECT_GT(gap, kNearest) << "the checkpoint burst (" << emitter->gameObject()->name()
                                 << ") is next to the camera at frame " << frame;
        nearestBurst = std::min(nearestBurst, gap);
      }
    const bool burstNow = !burst.empty();
    if (burstNow && !burstUp) ++bursts;
    burstUp = burstNow;
    if (coinNow) ++framesWithCoins;
    if (HasFailure()) break;
  }
  EXPECT_GE(bursts, 3) << "the autopilot reached too few checkpoints";
  EXPECT_GT(framesWithCoins, 30) << "no coins came before the camera";
  EXPECT_LT(nearestPickup, 5.0f) << "the camera passed no gift pickup";
  RecordProperty("nearest_burst_m", std::to_string(nearestBurst));
  RecordProperty("nearest_coin_m", std::to_string(nearestCoin));
  RecordProperty("nearest_gift_pickup_m", std::to_string(nearestPickup));
}

class ChaseCameraViewShot : public ChaseCameraView {
 protected:
  void SetUp() override {
    BP_SHOT_DIR_OR_SKIP(dir);
    ChaseCameraView::SetUp();
  }
  // Adds a window and writes NAME_0.png to NAME_2.png, `step` frames apart.
  void ShootThree(const std::string& name, int step) {
    engine::RenderSystem* renderer = bptest::AddWindowRenderer(*eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    for (int i = 0; i < 3; ++i) {
      Frames(i == 0 ? 1 : step);
      const std::string file = dir + "/" + name + "_" + std::to_string(i) + ".png";
      ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
    }
  }
  std::string dir;
};

// The second checkpoint's burst as the rider reaches it, as the camera comes up to it and as
// the camera passes it.
TEST_F(ChaseCameraViewShot, TheCameraPassingACheckpointBurst) {
  ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach the race";
  ASSERT_TRUE(RunUntil([] { return !BurstUp(); }, 30 * 20));
  ASSERT_TRUE(RunUntil(BurstUp, 30 * 60)) << "no checkpoint reached";
  ShootThree("burst", 7);
}

// The first booster pickup on the way as the camera comes up to it and passes over it.
TEST_F(ChaseCameraViewShot, TheCameraPassingABoosterPickup) {
  ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach the race";
  auto orbNear = [](float reach) {
    const engine::Vector3 eye = engine::Camera::main()->transform()->position();
    for (GetPointB* point : engine::GameObject::FindObjectsOfType<GetPointB>(false))
      if (point->main.get() && point->main->activeInHierarchy() &&
          (point->main->transform()->position() - eye).magnitude() < reach)
        return true;
    return false;
  };
  ASSERT_TRUE(RunUntil([&] { return orbNear(9.0f); }, 30 * 60)) << "no booster pickup came near";
  ShootThree("pickup", 6);
}

}  // namespace
}  // namespace game
