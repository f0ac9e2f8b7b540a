// The particle effects of the shipped game: every effect template loads, plays each time the
// pool hands it out and is done before it goes back; and in the shipped Canyon world, started
// as a run starts it, each event (riding, a coin, glass, vanishing ground, a spring bomb, a
// landing, a checkpoint, the stage clear, water, a trap) makes its own effect emit.
// With BP_SHOT_DIR naming a folder, under a display, the same events run in a window and a
// picture of each effect is written there (effect_*.png):
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/game/game_tests --gtest_filter='ShippedEffects*Pictures*'   (one command line)
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UIParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/camera/CameraRotator.h"
#include "game/level/GroundObjects.h"
#include "game/level/Springs.h"
#include "game/level/Traps.h"
#include "game/level/pickups/CoinB.h"
#include "game/rider/WheelDustB.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/GiftGUIB.h"
#include "game/screens/RipGUIB.h"
#include "game/world/CheckPointB.h"
#include "game/world/SplashZoneB.h"
#include "game/world/StageManagerB.h"
#include "orvextension/PoolObjects.h"
#include "tests/engine/render/ShotSupport.h"
#include "tests/game/app/ShippedGameFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;
using OrvExtension::PoolObjects;
using OrvExtension::RecylableObject;

const char* const kEffects[] = {
    "Prefabs/World/CheckPointEffect",       "Prefabs/Level/Effects/DustEffect", "Prefabs/Level/Effects/GlassShards",
    "Prefabs/Level/Effects/TrapHit",        "Prefabs/Level/Effects/Explosion",  "Prefabs/Level/Effects/Splash",
    "Prefabs/Level/Effects/CoinSparkle",    "Prefabs/Level/Effects/LandingDust",
};

int LiveParticles(GameObject* root) {
  int n = 0;
  for (ParticleSystem* ps : root->GetComponentsInChildren<ParticleSystem>()) n += ps->ParticleCount();
  return n;
}

// Handed out by the pool twice, as a level spawns it: each time every emitter emits at once,
// and the last particle is gone before the object goes back to the pool (none is cut short).
TEST(EffectTemplates, EachPlaysWhenSpawnedAndEndsBeforeItIsRecycled) {
  engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
  engine::Engine eng;
  for (const char* path : kEffects) {
    SCOPED_TRACE(path);
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    ASSERT_NE(prefab, nullptr);
    for (int round = 0; round < 2; ++round) {
      auto* fx = PoolObjects::Ins()->Spawn<RecylableObject>(prefab, Vector3(0, 10, 0));
      ASSERT_NE(fx, nullptr);
      GameObject* go = fx->gameObject();
      auto emitters = go->GetComponentsInChildren<ParticleSystem>();
      ASSERT_FALSE(emitters.empty());
      eng.RunFrames(1);
      for (ParticleSystem* ps : emitters) {
        EXPECT_GT(ps->ParticleCount(), 0) << ps->gameObject()->name();
        ASSERT_NE(ps->material, nullptr) << ps->gameObject()->name();
        EXPECT_TRUE(ps->material->isTransparent()) << ps->gameObject()->name();
        EXPECT_NE(ps->material->mainTexture(), nullptr) << ps->gameObject()->name();
      }
      int frames = 1;
      while (go->activeSelf() && LiveParticles(go) > 0 && frames < 600) {
        eng.RunFrames(1);
        ++frames;
      }
      EXPECT_EQ(LiveParticles(go), 0) << "still alive after " << frames << " frames";
      eng.RunFrames(240);
      EXPECT_FALSE(go->activeSelf()) << "not recycled";
      if (round == 1) {
        EXPECT_EQ(fx, PoolObjects::Ins()->Spawn<RecylableObject>(prefab, Vector3::zero())) << "not reused";
      }
    }
  }
}

class ShippedEffects : public test::ShippedGame {
 protected:
  void SetUp() override {
    shots = bptest::ShotDir();
    const bool pictureTest = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).find("Pictures") !=
                             std::string::npos;
    if (pictureTest && shots.empty()) GTEST_SKIP() << "set BP_SHOT_DIR (and run under a display) to write the pictures";
    if (!pictureTest) shots.clear();
    ShippedGame::SetUp();
    if (HasFatalFailure()) return;
    if (!shots.empty()) {
      ASSERT_NE(engine::RenderSystem::Current(), nullptr) << "no window: run under xvfb-run";
    }
    ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach play";
    rider = GameplayManagerB::Ins()->player.get();
    // No house ad comes over the effects from here on.
    engine::LocalAdNetwork::Ensure()->ForceLoadOutcome(engine::LocalAdNetwork::LoadOutcome::NoFill);
    // From here on the test is the player.
    engine::Destroy(Autopilot::Install()->gameObject());
    eng->RunFrames(2);
  }
  void TearDown() override {
    engine::Input::ClearSimulatedAxis("Vertical");
    ShippedGame::TearDown();
  }
  GameOptions Options() const override {
    GameOptions options = ShippedGame::Options();
    options.scene = "Canyon";  // water under its road, and every kind of level object
    options.headless = shots.empty();
    return options;
  }

  // Puts the rider at rest `above` over the object's place, facing along it, the camera
  // snapped behind him as at a stage start.
  void Place(engine::Component* on, float above) {
    ASSERT_NE(on, nullptr);
    const Vector3 e = on->transform()->eulerAngles();
    rider->SetPosition(on->transform()->position() + Vector3(0, above, 0), engine::Quaternion::Euler(0, e.y, 0));
    if (auto* camera = GameObject::FindObjectOfType<CameraRotator>()) camera->Refocus();
    eng->RunFrames(1);
  }
  // Back in play with the rider alive, as the player goes on after a death, the fall help's
  // offer or the stage clear: their screens put away.
  void BackInPlay() {
    engine::Input::ClearSimulatedAxis("Vertical");
    auto* ads = engine::LocalAdNetwork::Ensure();
    auto* gui = OrvExtension::GUI::GUIController::Ins();
    if (!rider->IsAlive()) {
      // The death screen comes a moment after the death; then the rider is back on the road
      // (revived where he lies, one in the water would drown again).
      RunUntil([] { return IsOpen("RipGUIB"); }, 300);
      CheckPointB* start = First<CheckPointB>();
      ASSERT_NE(start, nullptr);
      rider->SetPosition(start->StartPoint.get(), true);
      rider->Revive();
      gui->Close<RipGUIB>();
    }
    if (IsOpen("GiftGUIB")) static_cast<GiftGUIB*>(Screen("GiftGUIB"))->OnClickClose();
    if (IsOpen("ClearStageGUIB")) gui->Close<ClearStageGUIB>();
    EXPECT_TRUE(RunUntil(
        [ads] {
          if (ads->Showing()) ads->Skip();
          return !IsOpen("GiftGUIB") && !IsOpen("RipGUIB") && !IsOpen("ClearStageGUIB") && engine::Time::timeScale() > 0;
        },
        600))
        << "play did not come back";
    ASSERT_TRUE(rider->IsAlive());
  }
  template <class T>
  static T* First(const std::function<bool(T*)>& wanted = nullptr) {
    for (T* c : GameObject::FindObjectsOfType<T>())
      if (!wanted || wanted(c)) return c;
    return nullptr;
  }

  // The most live particles of one frame over `seconds` (`count` answers a frame's), and in a
  // window a picture of the first frame that shows them `shotAfter` seconds or more after
  // they first showed.
  int Watch(const std::function<int()>& count, double seconds, double shotAfter, const std::string& picture) {
    int most = 0;
    double firstSeen = -1;
    bool shot = false;
    for (const double until = engine::Time::unscaledTime() + seconds; engine::Time::unscaledTime() < until;) {
      eng->Frame();
      const int now = count();
      most = std::max(most, now);
      if (now > 0 && firstSeen < 0) firstSeen = engine::Time::unscaledTime();
      if (now > 0 && !shot && !shots.empty() && engine::Time::unscaledTime() - firstSeen >= shotAfter) {
        EXPECT_TRUE(engine::RenderSystem::Current()->SaveScreenshot(shots + "/" + picture)) << picture;
        shot = true;
      }
    }
    return most;
  }
  // Live particles of the pooled copies of the effect template at `path`.
  static std::function<int()> PooledEffect(const std::string& path) {
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    const std::string pool = prefab ? PoolObjects::PoolNameOf(*prefab) : "";
    return [pool] {
      int n = 0;
      for (RecylableObject* r : GameObject::FindObjectsOfType<RecylableObject>())
        if (!pool.empty() && r->PoolName() == pool) n += LiveParticles(r->gameObject());
      return n;
    };
  }
  struct Happening {
    const char* what;
    std::function<void()> happen;
    std::function<int()> particles;  // what must emit
    double seconds;
    double shotAfter;
    const char* picture;
  };
  // Each event of the game that throws an effect, made to happen with the shipped objects.
  std::vector<Happening> Happenings() {
    const Vector3 up(0, 1, 0);
    const auto lockedCheckPoint = [this] {
      return First<CheckPointB>([](CheckPointB* c) { return c->StageData && !c->StageData->IsUnlocked(); });
    };
    return {
        {"riding on the road",
         [this] { engine::Input::SimulateAxis("Vertical", 1); },
         [] {
           WheelDustB* dust = First<WheelDustB>();
           return dust && dust->dust.get() ? dust->dust->ParticleCount() : 0;
         },
         2.5, 1.5, "effect_wheel_dust.png"},
        {"riding into a coin",
         [this] { Place(First<CoinB>([](CoinB* c) { return c->gameObject()->activeInHierarchy(); }), -1); },
         PooledEffect("Prefabs/Level/Effects/CoinSparkle"), 0.7, 0.15, "effect_coin_sparkle.png"},
        {"standing on glass", [this] { Place(First<GlassB>(), 0.6f); },
         PooledEffect("Prefabs/Level/Effects/GlassShards"), 2.0, 0.15, "effect_glass_shards.png"},
        {"landing on vanishing ground", [this] { Place(First<DisapearGround>(), 0.8f); },
         PooledEffect("Prefabs/Level/Effects/DustEffect"), 1.2, 0, "effect_vanishing_ground.png"},
        {"landing on a spring bomb", [this] { Place(First<SpringBombB>(), 1.4f); },
         PooledEffect("Prefabs/Level/Effects/Explosion"), 1.2, 0.05, "effect_explosion.png"},
        {"landing from a height",
         [this] {
           CheckPointB* cp = First<CheckPointB>();
           ASSERT_NE(cp, nullptr);
           Place(cp->StartPoint.get(), 4);
         },
         PooledEffect("Prefabs/Level/Effects/LandingDust"), 1.5, 0.1, "effect_landing.png"},
        {"reaching a checkpoint", [this, lockedCheckPoint] { Place(lockedCheckPoint(), 0); },
         PooledEffect("Prefabs/World/CheckPointEffect"), 1.3, 0, "effect_checkpoint.png"},
        {"clearing the stage",
         [this, lockedCheckPoint] {
           // The reward screen comes every few checkpoints: on to the next ones until it does.
           for (int i = 0; i < 4 && !IsOpen("ClearStageGUIB"); ++i) {
             Place(lockedCheckPoint(), 0);
             eng->RunFrames(30);
           }
           ASSERT_TRUE(IsOpen("ClearStageGUIB"));
         },
         [] {
           int n = 0;
           if (auto* screen = Screen("ClearStageGUIB"))
             for (auto* c : screen->gameObject()->GetComponentsInChildren<engine::UIParticleSystem>()) n += c->ParticleCount();
           return n;
         },
         1.5, 0.8, "effect_confetti.png"},
        {"falling into water",
         [this] {
           Place(First<SplashZoneB>(), 3);
         },
         PooledEffect("Prefabs/Level/Effects/Splash"), 2.0, 0.15, "effect_splash.png"},
        {"riding into a trap",
         [this] {
           Place(First<TrapB>(), 0);
         },
         PooledEffect("Prefabs/Level/Effects/TrapHit"), 1.0, 0, "effect_trap.png"},
    };
  }
  void RunHappenings() {
    for (const Happening& h : Happenings()) {
      SCOPED_TRACE(h.what);
      if (std::string(h.what) != "riding on the road" && std::string(h.what) != "clearing the stage") BackInPlay();
      h.happen();
      if (HasFatalFailure()) return;
      EXPECT_GT(Watch(h.particles, h.seconds, h.shotAfter, h.picture), 0) << "no particles";
    }
  }

  Biker* rider = nullptr;
  std::string shots;
};

TEST_F(ShippedEffects, EachEventMakesItsEffectEmit) { RunHappenings(); }

TEST_F(ShippedEffects, PicturesOfEachEffect) { RunHappenings(); }

}  // namespace
}  // namespace game


