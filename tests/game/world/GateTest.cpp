// Stage gates and the rider filter of the level's triggers, headless. The open gate rides
// the full world flow over the small test worlds in tests/fixtures/worlds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "game/app/GameFlow.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/world/PlayerTriggerB.h"
#include "game/world/StageGate.h"
#include "game/world/StageManagerB.h"
#include "game/world/WorldManager.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Shared by the gate and the trigger zones. The tests park bodies 20 or 30 units away along z
// before moving them in.
const Vector3 kGatePosition{100, 0, 0};

// Records each rider the base class lets through. Nothing is filtered or cleared here, so a second
// entry by the same rider would add a second element.
class CountingTrigger : public PlayerTriggerB {
 public:
  ENGINE_COMPONENT(CountingTrigger)
  void Reflect(engine::FieldVisitor&) override {}
  void OnPlayerEnter(Biker* player) override { entered.push_back(player); }
  std::vector<Biker*> entered;
};

// Boots the managers, the rider and the first world for every test, and counts world loads through
// static events. A test that counts its own loads must zero the counters first, because the boot
// load has already raised them.
class Gates : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // The scenes folder is a static setting that outlasts the fixture, so the old value is kept
    // for TearDown to put back.
    scenesBefore = engine::SceneManager::ScenesFolder();
    engine::SceneManager::SetScenesFolder(std::string(BP_SOURCE_DIR) + "/tests/fixtures/worlds");
    // Subscribed before the world manager exists, so the boot load is counted too. The completion
    // handler reads `rider`, which therefore has to be set before any load can finish.
    startSub = WorldManager::OnLoadWorldStart.Add([this] { ++loadStarts; });
    completeSub = WorldManager::OnLoadWorldComplete.Add([this] {
      ++loadCompletes;
      positionAtComplete = rider->transform()->position();
    });

    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    eng->SetActiveScene(eng->CreateScene("Boot"));
    GameObject* managers = GameObject::Create("Managers");
    data = managers->AddComponent<DataManagerB>();
    gameplay = managers->AddComponent<GameplayManagerB>();
    gameplay->groundRenderer = GameObject::Create("BigGround")->AddComponent<engine::MeshRenderer>();
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    ASSERT_NE(prefab, nullptr);
    rider = engine::Instantiate(prefab, managers->transform())->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    gameplay->player = rider;
    // Added last: the data, the ground renderer and the player are in place before the world
    // manager can begin its first load.
    world = managers->AddComponent<WorldManager>();
    // Waits for both conditions, since being initialized does not by itself say that no load is
    // running.
    ASSERT_TRUE(RunUntil([this] { return world->IsInitilized() && !world->IsLoading(); }));
    ASSERT_EQ(world->currentWorld()->Name, "Meadow");
  }
  void TearDown() override {
    // The handlers capture this fixture while the events are static, so they are removed before
    // the engine and the fixture go away.
    WorldManager::OnLoadWorldStart.Remove(startSub);
    WorldManager::OnLoadWorldComplete.Remove(completeSub);
    eng.reset();
    engine::RenderSettings::Reset();
    engine::SceneManager::SetScenesFolder(scenesBefore);
    DataFixture::TearDown();
  }

  template <class F>
  bool RunUntil(F done, int maxFrames = 600) {
    // The condition is tested before each frame and once more at the end. If it already holds, no
    // frame runs; if it never does, the answer is false after `maxFrames`.
    for (int i = 0; i < maxFrames && !done(); ++i) eng->RunFrames(1);
    return done();
  }
  // The gate template leading to `next` (null: the last world), placed before its first enable.
  StageGate* PlaceGate(std::shared_ptr<WorldDataB> next) {
    GameObject* holder = GameObject::Create("GateHolder");
    // Under an inactive holder the gate is not enabled on creation, so it first wakes with its
    // next world and position already set.
    holder->SetActive(false);
    auto* gate = engine::Instantiate<StageGate>(engine::Resources::Load<engine::Prefab>("Prefabs/StageGate"),
                                                holder->transform());
    if (!gate) return nullptr;
    gate->NextWorld = std::move(next);
    gate->transform()->SetPosition(kGatePosition);
    holder->SetActive(true);
    eng->RunFrames(1);
    return gate;
  }
  // The body is left where it was put. To enter the same trigger again it must first be moved out
  // and given frames there.
  void Touch(engine::Transform* body, const Vector3& at) {
    body->SetPosition(at + Vector3(0, 1, 0));
    eng->RunFrames(3);
  }
  // Returns null when no world in the catalogue has the name, so callers check the result before
  // use.
  std::shared_ptr<WorldDataB> WorldNamed(const std::string& name) const {
    for (const auto& w : data->Worlds()->Datas)
      if (w->Name == name) return w;
    return nullptr;
  }

  std::string scenesBefore;
  std::unique_ptr<engine::Engine> eng;
  DataManagerB* data = nullptr;
  GameplayManagerB* gameplay = nullptr;
  WorldManager* world = nullptr;
  Biker* rider = nullptr;
  int loadStarts = 0;
  int loadCompletes = 0;
  Vector3 positionAtComplete;
  engine::SubscriptionId startSub = 0, completeSub = 0;
};

TEST_F(Gates, AnOpenGateNamesTheNextWorldAndCarriesTheRiderToItsFirstStage) {
  auto canyon = WorldNamed("Canyon");
  ASSERT_NE(canyon, nullptr);
  StageGate* gate = PlaceGate(canyon);
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->IsOpen());
  EXPECT_FALSE(gate->lockObject->activeSelf());
  EXPECT_EQ(gate->nameText->text(), "Canyon");
  // Drops the load of the first world made in SetUp; from here on, 1 means the gate's own load.
  loadStarts = loadCompletes = 0;

  Touch(rider->transform(), kGatePosition);
  EXPECT_EQ(loadStarts, 1);
  EXPECT_FALSE(rider->IsActivated());  // taken out of play for the load
  // Touching again while the load runs does not start a second one.
  rider->transform()->SetPosition(kGatePosition + Vector3(0, 1, -20));
  // Two frames outside let the physics see the rider leave, so the next touch is a fresh entry and
  // not the old overlap continuing.
  eng->RunFrames(2);
  Touch(rider->transform(), kGatePosition);

  ASSERT_TRUE(RunUntil([this] { return loadCompletes > 0; }));
  eng->RunFrames(5);  // a late second load would have begun by now
  EXPECT_EQ(loadStarts, 1);
  EXPECT_EQ(loadCompletes, 1);
  ASSERT_NE(world->currentWorld(), nullptr);
  EXPECT_EQ(world->currentWorld()->Name, "Canyon");
  EXPECT_NE(engine::SceneManager::GetSceneByName("Canyon"), nullptr);
  ASSERT_NE(world->StageManager(), nullptr);
  engine::Transform* start = StageManagerB::StartPointOf(world->StageManager()->firstStage());
  ASSERT_NE(start, nullptr);
  // Placed there before the load reported its end, and back in play.
  EXPECT_LT(Vector3::Distance(positionAtComplete, start->position()), 0.05f);
  // Looser than the check above because physics has run for five more frames since the load ended,
  // and the rider may have settled a little.
  EXPECT_LT(Vector3::Distance(rider->transform()->position(), start->position()), 1.0f);
  EXPECT_TRUE(rider->IsActivated());
}

TEST_F(Gates, AGateWithoutANextWorldReadsComingSoonAndStaysShut) {
  StageGate* gate = PlaceGate(nullptr);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->nameText->text(), StageGate::kComingSoon);
  EXPECT_FALSE(gate->IsOpen());
  EXPECT_FALSE(gate->mainCollider->enabled());
  EXPECT_TRUE(gate->lockObject->activeInHierarchy());
  loadStarts = 0;
  Touch(rider->transform(), kGatePosition);
  // Leaves time for a delayed load to show itself before the count is checked.
  eng->RunFrames(60);
  EXPECT_EQ(loadStarts, 0);
  EXPECT_EQ(world->currentWorld()->Name, "Meadow");
}

// The base filter every rider-reacting trigger shares: only a collider tagged "Player" that
// belongs to a Biker gets through, and it is handed that Biker.
TEST_F(Gates, OnlyTheTaggedRiderReachesOnPlayerEnter) {
  GameObject* zone = GameObject::Create("Zone");
  zone->transform()->SetPosition(kGatePosition);
  // The collider is added before the trigger, which picks it up as its main collider. At size 4 it
  // reaches 2 units each way, so the point 1 above the centre that `Touch` uses is well inside.
  auto* box = zone->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({4, 4, 4});
  auto* trigger = zone->AddComponent<CountingTrigger>();
  EXPECT_EQ(trigger->mainCollider.get(), box);

  struct Case {
    const char* name;
    const char* tag;
  };
  // Each case lacks something different: the first has neither tag nor rider, the second has the
  // right tag but no Biker behind it.
  for (const Case& c : {Case{"untagged body", "Untagged"}, Case{"tagged body without a rider", "Player"}}) {
    GameObject* go = GameObject::Create(c.name);
    go->SetTag(c.tag);
    go->transform()->SetPosition({100, 0, -30});
    // Without gravity the body stays where the test puts it while the frames run.
    go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    go->AddComponent<engine::CapsuleCollider>();
    eng->RunFrames(1);
    Touch(go->transform(), kGatePosition);
    EXPECT_TRUE(trigger->entered.empty()) << c.name;
    // Removed, with two frames to take effect, so that the zone is empty before the next case or
    // the rider arrives.
    engine::Destroy(go);
    eng->RunFrames(2);
  }
  Touch(rider->transform(), kGatePosition);
  ASSERT_EQ(trigger->entered.size(), 1u);
  EXPECT_EQ(trigger->entered[0], rider);
}

TEST_F(Gates, ARestartTriggerAsksForTheRestartScreenOnlyForTheRider) {
  GameObject* zone = GameObject::Create("Restart");
  zone->transform()->SetPosition(kGatePosition);
  auto* box = zone->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({4, 4, 4});
  zone->AddComponent<RestartTrigger>();
  int reached = 0;
  // Counted apart from the screen, so a failure shows whether the trigger or the flow behind it
  // went wrong.
  RestartTrigger::OnReachRestart.Add(zone, [&] { ++reached; });
  GameFlow::Install();  // the flow opens the offer
  GameObject* other = GameObject::Create("Crate");
  other->transform()->SetPosition({100, 0, -30});
  other->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  other->AddComponent<engine::CapsuleCollider>();
  eng->RunFrames(1);
  Touch(other->transform(), kGatePosition);
  // A screen can be in the list and yet be destroyed or inactive; neither counts as open.
  // `alive()` is tested first because the next call goes through the pointer.
  auto opened = [&] {
    for (const auto& [name, gui] : OrvExtension::GUI::GUIController::Ins()->InstantiatedGUIs())
      if (name == "RestartGameGUIB") return gui.alive() && gui->gameObject()->activeSelf();
    return false;
  };
  // Checked before the rider moves in, so the single count that follows can only come from the
  // rider's entry.
  EXPECT_EQ(reached, 0);
  EXPECT_FALSE(opened());
  Touch(rider->transform(), kGatePosition);
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(opened());
}

}  // namespace
}  // namespace game
