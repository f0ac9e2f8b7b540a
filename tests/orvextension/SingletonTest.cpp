// Both singleton kinds and the coloured logger.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "orvextension/AutoInstantiateSingletonOrv.h"
#include "orvextension/OrvLogger.h"
#include "orvextension/Singleton.h"

using namespace engine;

namespace {
// Checks that a component singleton registers itself on creation, that the newest copy wins, and
// that destroying an older copy leaves the registration alone. The self-creating kind must build
// its own object on first request, outlive scene unloads and come back after being destroyed. Each
// singleton test builds its own Engine first and runs a Frame after Destroy before it looks at the
// result.
struct Manager : OrvExtension::Singleton<Manager> {
  int setUps = 0;
  void SetUp() override { ++setUps; }
};
// Awake asks for the instance while that instance is still being created. It must get itself back,
// so registration has to come before Awake runs.
struct AutoManager : OrvExtension::AutoInstantiateSingletonOrv<AutoManager> {
  AutoManager* seenInAwake = nullptr;
  void Awake() override { seenInAwake = Ins(); }
};
}  // namespace

TEST(SingletonTest, LatestCreatedIsTheInstanceAndOnlyItClearsIt) {
  Engine engine;
  EXPECT_EQ(Manager::instance(), nullptr);
  auto* first = GameObject::Create("First")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Ins(), first);
  EXPECT_EQ(first->setUps, 1);
  auto* second = GameObject::Create("Second")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Ins(), second);
  Destroy(first->gameObject());  // not the registered one: the instance stays
  engine.Frame();
  EXPECT_EQ(Manager::Ins(), second);
  Destroy(second->gameObject());
  engine.Frame();
  EXPECT_EQ(Manager::Ins(), nullptr);
}

TEST(SingletonTest, AutoInstanceCreatesItsObjectOnceAndSurvivesSceneLoads) {
  Engine engine;
  // A copy placed in a scene is not registered.
  auto* placed = GameObject::Create("Placed")->AddComponent<AutoManager>();
  AutoManager* ins = AutoManager::Ins();
  ASSERT_NE(ins, nullptr);
  EXPECT_NE(ins, placed);
  EXPECT_EQ(ins->gameObject()->name(), "[Orv Extension] AutoManager");
  EXPECT_EQ(ins->seenInAwake, ins);
  EXPECT_EQ(AutoManager::Ins(), ins);
  EXPECT_EQ(GameObject::FindObjectsOfType<AutoManager>().size(), 2u);

  Scene* world = engine.CreateScene("World");
  engine.SetActiveScene(world);
  engine.UnloadScene(engine.GetSceneByName("Untitled"));
  EXPECT_EQ(AutoManager::Ins(), ins);
  EXPECT_EQ(ins->gameObject()->scene(), engine.DontDestroyScene());
}

TEST(SingletonTest, AutoInstanceIsRecreatedAfterItsObjectIsDestroyed) {
  Engine engine;
  // A Ref, not a raw pointer, because alive() is asked after the object has been destroyed.
  Ref<AutoManager> first = AutoManager::Ins();
  Destroy(first->gameObject());
  engine.Frame();
  EXPECT_FALSE(first.alive());
  EXPECT_NE(AutoManager::Ins(), nullptr);
}

TEST(OrvLoggerTest, WrapsContentInColourMarkup) {
  LogCapture capture;
  OrvExtension::OrvLogger::Log("OrvExtension init game", Color(1, 0.5f, 0));
  ASSERT_EQ(capture.Lines().size(), 1u);
  // Channels scale to 0-255 and round: 0.5 gives 127.5, written as 80 hex (128).
  EXPECT_EQ(capture.Lines()[0].text, "<color=#FF8000>OrvExtension init game</color>");
}
