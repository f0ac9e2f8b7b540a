// Ground objects and trap volumes with the real rider template, headless.
#include <algorithm>
#include <string>
#include <vector>

#include "api/logevent/FirebaseLogger.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/MeshRenderer.h"
#include "orvextension/audio/AudioItem.h"
#include "orvextension/audio/AudioManager.h"
#include "game/level/GroundObjects.h"
#include "game/level/Movers.h"
#include "game/level/Springs.h"
#include "game/level/Traps.h"
#include "game/rider/RiderZones.h"
#include "tests/game/level/LevelFixture.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// Dead ground kills for good even under a shield; trap ground only an unshielded rider.
struct KillCase {
  const char* ground;
  bool invincible;
  bool dies;
};

// Each of the four cases gets a fresh world from SetUp, so a rider killed in one case is alive
// again in the next.
class KillingGround : public LevelTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillingGround, LandingKillsUnlessShieldedOnTrapGround) {
  const KillCase c = GetParam();
  ASSERT_NE(Spawn(c.ground, {0, 0, 0}), nullptr);
  rider->ToggleShield(c.invincible);
  // The point is where he starts, not where he lands: SetPosition puts him at y 1.5 and the 60
  // frames let him fall onto the slab and settle.
  DropRider({0, 1.5f, 0}, 60);
  EXPECT_EQ(rider->IsAlive(), !c.dies);
  if (!c.dies) {
    // Plain ground: he stands on top of it.
    EXPECT_TRUE(rider->IsGrounded());
    EXPECT_NEAR(Pos().y, kRestOnSlab, 0.05f);
  }
}

// TrapGround with the shield is the one case with dies false, so the standing checks inside the if
// run for that case alone.
INSTANTIATE_TEST_SUITE_P(Kinds, KillingGround,
                         ::testing::Values(KillCase{"DeadGround", false, true}, KillCase{"DeadGround", true, true},
                                           KillCase{"TrapGround", false, true}, KillCase{"TrapGround", true, false}));

TEST_F(LevelTest, DisapearGroundSpawnsOneEffectAndTheRiderFallsThrough) {
  GameObject* ground = Spawn("DisapearGround", {0, 0, 0});
  ASSERT_NE(ground, nullptr);
  DropRider({0, 1.5f, 0}, 40);
  EXPECT_FALSE(ground->activeSelf());
  EXPECT_EQ(ActiveEffects("DustEffect"), 1);
  // Standing on the slab would leave him at about 0.10, so a height below -1 shows that nothing
  // held him up.
  EXPECT_LT(Pos().y, -1.0f);  // kept falling through where it was
  EXPECT_TRUE(rider->IsAlive());
  // It does not come back on revive.
  rider->Revive();
  // Two frames pass before the check, so a return put off to the next frame would be noticed as
  // well.
  eng->RunFrames(2);
  EXPECT_FALSE(ground->activeSelf());
}

TEST_F(LevelTest, PlatformChainArmsTheNextAndOnlyTheArmedOneReacts) {
  std::vector<DisableObjectGround*> chain;
  std::vector<GameObject*> targets;
  for (int i = 0; i < 3; ++i) {
    // The boxes are 4 wide and 10 apart, which leaves 6 m gaps, so a drop touches one platform at
    // a time. Their tops are at 0.25, the height kRestOnSlab is worked out for.
    GameObject* g = Box("Chain" + std::to_string(i), {static_cast<float>(i) * 10, 0, 0}, {4, 0.5f, 4});
    GameObject* t = GameObject::Create("Target" + std::to_string(i));
    GameObject* fx = GameObject::Create("Armed" + std::to_string(i));
    auto* d = g->AddComponent<DisableObjectGround>();
    d->target.Reset(t);
    d->effect.Reset(fx);
    chain.push_back(d);
    targets.push_back(t);
  }
  // The links run 0 to 1 to 2, and the third platform gets no nextGround.
  chain[0]->nextGround.Reset(chain[1]);
  chain[1]->nextGround.Reset(chain[2]);
  chain[0]->defaultActive = true;
  chain[2]->defaultActive = true;  // last of a chain: never armed
  // Fields are set after creation here, so arm by hand as the first enable would.
  for (auto* d : chain) d->Active(d->defaultActive);
  // The loop asked for true, false, true, but the states must read true, false, false: the last
  // platform stays unarmed although it was asked to arm, and its effect stays hidden.
  EXPECT_TRUE(chain[0]->IsActivated());
  EXPECT_FALSE(chain[1]->IsActivated());
  EXPECT_FALSE(chain[2]->IsActivated());
  EXPECT_TRUE(chain[0]->effect->activeSelf());
  EXPECT_FALSE(chain[2]->effect->activeSelf());

  // Unarmed: plain ground, he stands on it and nothing changes.
  DropRider({20, 1.5f, 0}, 40);
  EXPECT_TRUE(rider->IsGrounded());
  EXPECT_NEAR(Pos().y, kRestOnSlab, 0.05f);
  EXPECT_TRUE(targets[2]->activeSelf());

  // One landing on the armed platform does four things: its target goes off, it disarms, its
  // effect hides and the next platform arms. The next target stays on until that platform is
  // landed on itself.
  DropRider({0, 1.5f, 0}, 40);
  EXPECT_FALSE(targets[0]->activeSelf());
  EXPECT_FALSE(chain[0]->IsActivated());
  EXPECT_FALSE(chain[0]->effect->activeSelf());
  EXPECT_TRUE(chain[1]->IsActivated());
  EXPECT_TRUE(chain[1]->effect->activeSelf());
  EXPECT_TRUE(targets[1]->activeSelf());

  // Landing on the first again does nothing.
  chain[0]->OnPlayerLanded(rider);
  // The handler was called directly, without a drop. The first platform is disarmed by now, so the
  // armed state has to stay with the second and its target has to stay on.
  EXPECT_TRUE(chain[1]->IsActivated());
  EXPECT_TRUE(targets[1]->activeSelf());
}

TEST_F(LevelTest, GlassFadesUnderTheRiderBreaksOnceAndComesBackOnRevive) {
  // The fixture installs no audio, so the system is added here, before the manager that plays the
  // break sound is created.
  eng->AddSystem(std::make_unique<engine::AudioSystem>());
  auto* audio = GameObject::Create("Audio")->AddComponent<OrvExtension::Audio::AudioManager>();
  // The clip lasts one second, 44100 samples at 44100 a second. The test runs 52 frames from the
  // drop to the last count, under 0.9 s at 60 frames a second, so a sound started by the break is
  // still playing at both counts.
  auto clip = engine::AudioClip::Create("glass", 44100, 1, 44100);
  // Counts the audio items under the manager that are playing this very clip, so a pane that broke
  // twice would give 2.
  auto playingBreaks = [&] {
    int n = 0;
    for (auto* item : audio->gameObject()->GetComponentsInChildren<OrvExtension::Audio::AudioItem>(true))
      if (item->Source()->clip() == clip && item->IsPlaying()) ++n;
    return n;
  };
  GameObject* glass = Spawn("Glass", {0, 0, 0});
  ASSERT_NE(glass, nullptr);
  auto* g = glass->GetComponent<GlassB>();
  auto* r = glass->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(g, nullptr);
  g->breakSound = clip;
  // A short drop: 12 frames are enough to land and start the fade, but not to finish it. With many
  // more frames the pane would be gone before the checks below.
  DropRider({0, 0.6f, 0}, 12);
  // isBroken is true while the pane is still active and solid, so it marks the start of the fade
  // and not its end.
  ASSERT_TRUE(g->isBroken);
  // Still standing on it while it fades.
  EXPECT_TRUE(glass->activeSelf());
  EXPECT_TRUE(rider->IsGrounded());
  // An alpha strictly between 0 and 1 shows that the fade is under way, neither waiting to start
  // nor finished.
  const float midAlpha = r->material()->color().a;
  EXPECT_GT(midAlpha, 0.0f);
  EXPECT_LT(midAlpha, 1.0f);
  eng->RunFrames(30);  // well past timeFade
  EXPECT_FALSE(glass->activeSelf());
  EXPECT_EQ(ActiveEffects("GlassShards"), 1);
  EXPECT_EQ(playingBreaks(), 1);
  EXPECT_LT(Pos().y, 0.0f);  // fell through
  eng->RunFrames(10);
  EXPECT_EQ(ActiveEffects("GlassShards"), 1);
  EXPECT_EQ(playingBreaks(), 1);

  rider->Revive();
  // No frame runs between Revive and these checks, so the pane must be active, unbroken and opaque
  // again by the time Revive returns, even though it was inactive when the call came.
  EXPECT_TRUE(glass->activeSelf());
  EXPECT_FALSE(g->isBroken);
  EXPECT_FLOAT_EQ(r->material()->color().a, 1.0f);
}

TEST_F(LevelTest, ReviveInTheMiddleOfAFadeKeepsTheGlass) {
  // The pane is 30 m away from the rider, so he cannot touch it. The fade and the revive are both
  // started by direct calls to the pane.
  GameObject* glass = Spawn("Glass", {30, 0, 0});
  auto* g = glass->GetComponent<GlassB>();
  g->Fade();
  eng->RunFrames(5);
  g->OnPlayerRevive();
  // The test above treats 30 frames as well past the fade time, so after 40 a fade that was still
  // running would have broken the pane and left shards.
  eng->RunFrames(40);
  EXPECT_TRUE(glass->activeSelf());
  EXPECT_FALSE(g->isBroken);
  EXPECT_EQ(ActiveEffects("GlassShards"), 0);
}

TEST_F(LevelTest, TrapKillsAndAVanishingTrapIsBackAfterRevive) {
  // This floor has its top at y 0, a quarter of a metre below the slabs, so kRestOnSlab does not
  // apply on it.
  Box("Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  GameObject* trap = Spawn("Trap", {0, 0.6f, 0});
  auto* t = trap->GetComponent<TrapB>();
  // Set on this copy after it is spawned; it makes the trap switch itself off once it has struck.
  t->disapearAfterAffect = true;
  DropRider({0, 0.1f, 0}, 10);
  EXPECT_FALSE(rider->IsAlive());
  EXPECT_FALSE(trap->activeSelf());
  EXPECT_EQ(ActiveEffects("TrapHit"), 1);
  // He is moved 10 m aside before the revive. The trap comes back where it was, and a rider still
  // standing there would be struck again.
  rider->SetPosition({10, 0.1f, 0}, engine::Quaternion::identity());
  rider->Revive();
  eng->RunFrames(2);
  EXPECT_TRUE(trap->activeSelf());
}

TEST_F(LevelTest, ShieldedRiderSurvivesATrapButItStillStrikes) {
  Box("Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  GameObject* trap = Spawn("Trap", {0, 0.6f, 0});
  trap->GetComponent<TrapB>()->disapearAfterAffect = true;
  // The shield goes on before the drop. It prevents the death alone: the trap still vanishes and
  // still plays its hit effect.
  rider->ToggleShield(true);
  DropRider({0, 0.1f, 0}, 10);
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_FALSE(trap->activeSelf());
  EXPECT_EQ(ActiveEffects("TrapHit"), 1);
}

TEST_F(LevelTest, HiddenTrapStrikesOnlyWhenArmed) {
  Box("Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  GameObject* unarmed = Spawn("HiddenTrap", {0, 0.5f, 0});
  // The traps are 10 m apart, so each drop reaches one of them. This one keeps the arming of its
  // template, while the other is disarmed by hand.
  GameObject* armed = Spawn("HiddenTrap", {10, 0.5f, 0});
  auto* u = unarmed->GetComponent<HiddenTrapB>();
  u->isActive = false;
  EXPECT_FALSE(u->effect->activeSelf());  // hidden from the start
  DropRider({0, 0.1f, 0}, 10);
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_FALSE(u->effect->activeSelf());

  DropRider({10, 0.1f, 0}, 10);
  EXPECT_FALSE(rider->IsAlive());
  EXPECT_TRUE(armed->GetComponent<HiddenTrapB>()->effect->activeSelf());
}

TEST_F(LevelTest, HoleCheckReportsTheFallOnceAndLeavesTheRiderAlone) {
  std::vector<std::string> events;
  // The event list is static and outlives the test, while the listener holds a reference to the
  // local vector. Clear must therefore run before the test returns; it removes every listener, not
  // just this one.
  API::LogEvent::FirebaseLogger::OnEventSent.Add(
      [&](const std::string& name, const std::vector<API::LogEvent::Parameter>&) { events.push_back(name); });
  Spawn("HoleCheck", {0, -3, 0});
  DropRider({0, 0, 0}, 40);
  API::LogEvent::FirebaseLogger::OnEventSent.Clear();
  // Other events may be logged during the fall, so the count looks at this name alone. Exactly 1
  // means that passing through the volume is not reported again on later frames.
  EXPECT_EQ(std::count(events.begin(), events.end(), "fall_into_hole"), 1);
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_LT(Pos().y, -4.0f);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Every template of the level loads and copies without a warning or error (a wrong field
// name, path or asset would log one), and carries the component of its kind.
TEST_F(LevelTest, EveryLevelTemplateLoadsCleanly) {
  // Pairs a template name with a check on the spawned copy. The lambdas capture nothing, which is
  // what lets them convert to a plain function pointer.
  struct Kind {
    const char* name;
    bool (*has)(engine::GameObject*);
  };
  // Many checks go beyond the presence of the component and test a reference or value the template
  // must supply, such as a live renderer for Glass or a path of two points for MovingPlatform. A
  // new level template needs a row here to be covered.
  const Kind kinds[] = {
      {"DeadGround", [](engine::GameObject* g) { return g->GetComponent<DeadGroundB>() != nullptr; }},
      {"TrapGround", [](engine::GameObject* g) { return g->GetComponent<TrapGround>() != nullptr; }},
      {"DisapearGround", [](engine::GameObject* g) { return g->GetComponent<DisapearGround>()->disapearEffect != nullptr; }},
      {"ChainPlatform", [](engine::GameObject* g) { return g->GetComponent<DisableObjectGround>()->target.alive(); }},
      {"Glass", [](engine::GameObject* g) { return g->GetComponent<GlassB>()->_renderer.alive(); }},
      {"Trap", [](engine::GameObject* g) { return g->GetComponent<TrapB>()->effect != nullptr; }},
      {"HiddenTrap", [](engine::GameObject* g) { return g->GetComponent<HiddenTrapB>()->effect.alive(); }},
      {"HoleCheck", [](engine::GameObject* g) { return g->GetComponent<HoleCheckB>() != nullptr; }},
      {"MovingPlatform", [](engine::GameObject* g) { return g->GetComponentInChildren<MoveObjectB>()->Path().size() == 2; }},
      {"Ship", [](engine::GameObject* g) { return g->GetComponentInChildren<ShipB>()->guide.alive(); }},
      {"TransportReseter", [](engine::GameObject* g) { return g->GetComponent<TransportReseterB>() != nullptr; }},
      {"Spring", [](engine::GameObject* g) { return g->GetComponent<SpringB>() != nullptr; }},
      {"SpringBomb", [](engine::GameObject* g) { return g->GetComponent<SpringBombB>()->explosionEffect != nullptr; }},
      {"WindZone", [](engine::GameObject* g) { return g->GetComponent<EnvironmentForceB>()->removePlayerGravity; }},
      {"ConveyorZone", [](engine::GameObject* g) { return g->GetComponent<EnvironmentForceB>()->constForce > 0; }},
      {"SpeedBonusZone", [](engine::GameObject* g) { return g->GetComponent<SpeedBoost>()->boostValue > 0; }},
  };
  for (const Kind& k : kinds) {
    // A new capture for each template, opened before Spawn, takes in the lines of both loading and
    // copying and keeps one template's messages from being blamed on another.
    engine::LogCapture capture;
    engine::GameObject* go = Spawn(k.name, {0, -50, 0});
    ASSERT_NE(go, nullptr) << k.name;
    EXPECT_TRUE(k.has(go)) << k.name;
    // Lines below Warning are allowed, so a template may log information while it loads.
    for (const auto& line : capture.Lines())
      EXPECT_LT(line.level, engine::LogLevel::Warning) << k.name << ": " << line.text;
  }
}

}  // namespace
}  // namespace game::testing
