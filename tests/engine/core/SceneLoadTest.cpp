/*
 * Loads scenes from the fixture folders, at once and spread over frames, and checks what the world
 * looks like before, during and after. The components in those scenes write their Awake and
 * OnEnable calls to one shared HookLog, which the tests read to prove the order of waking and
 * enabling. An asynchronous load moves only while the test runs engine frames, so each test starts
 * a load, steps the engine and then looks at the operation, the scene list and the objects found
 * by name. The log and the scene settings are shared between tests, so the fixture clears or sets
 * them around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/ReflectTestTypes.h"

namespace {

using namespace engine;
using reflect_test::FirstWith;
using reflect_test::HookLog;
using reflect_test::LastWith;
using reflect_test::TestLinks;
using reflect_test::TestSpinner;

// Waits for a scene load from a routine on an object that survives it.
class LoadWaiter : public Component {
 public:
  // The operation is taken by value, so the coroutine frame holds its own pointer for the whole
  // wait. The active scene is noted at the moment of resuming, which shows that a waiter sees the
  // new scene already in place.
  Routine Wait(AsyncOperationPtr op) {
    co_await WaitForOperation(op);
    resumed = true;
    activeAtResume = SceneManager::GetActiveScene()->name();
  }
  bool resumed = false;
  std::string activeAtResume;
};

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(reflect_test::FixtureRoot() + "/resources");
    SceneManager::SetScenesFolder(reflect_test::FixtureRoot() + "/scenes");
    HookLog().clear();
  }
  // The folder, the objects built per frame and the two events belong to SceneManager itself and
  // not to the fixture object. Handlers added by a test capture its local variables by reference,
  // so they must be gone before another load could raise the events.
  void TearDown() override {
    SceneManager::SetScenesFolder("");
    SceneManager::SetObjectsPerFrame(8);
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
  }
  Engine engine;
};

TEST_F(SceneLoadTest, FirstSceneRunsStartupHooksBetweenAwakeAndOnEnable) {
  int hookRuns = 0;
  engine.AddStartupHook([&] {
    ++hookRuns;
    HookLog().push_back("Startup");
  });
  Scene* first = SceneManager::LoadScene("First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene(), first);
  EXPECT_EQ(first->rootCount(), 2);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"Awake:Level1", "Startup", "OnEnable:Level1"}));
  // The second load replaces the first, so one scene remains, and the startup hook does not run
  // again.
  ASSERT_NE(SceneManager::LoadScene("First"), nullptr);
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneLoadTest, AsyncLoadReplacesTheWorldAndKeepsSurvivors) {
  ASSERT_NE(SceneManager::LoadScene("First"), nullptr);
  // The reference is used to ask later whether the object still lives. A plain pointer could not
  // be asked that once the object is destroyed.
  Ref<GameObject> level1 = GameObject::Find("Level1");
  ASSERT_TRUE(level1.alive());
  GameObject* keeper = GameObject::Create("Keeper");
  // The routine ends with its object, so the waiter has to sit on one that outlives the first
  // scene, or it would never resume.
  DontDestroyOnLoad(keeper);
  auto* waiter = keeper->AddComponent<LoadWaiter>();

  std::vector<std::string> events;
  SceneManager::sceneUnloaded.Add([&](Scene* s) { events.push_back("unloaded:" + s->name()); });
  SceneManager::sceneLoaded.Add([&](Scene* s, LoadSceneMode mode) {
    events.push_back("loaded:" + s->name() + (mode == LoadSceneMode::Single ? ":single" : ":additive"));
  });

  // Two objects per frame stretch the load over enough frames for the progress checks below to
  // have something to measure.
  SceneManager::SetObjectsPerFrame(2);
  auto op = SceneManager::LoadSceneAsync("Second");
  waiter->StartCoroutine(waiter->Wait(op));
  // The log still holds the entries from the first scene. Without this the check that nothing has
  // woken before activation would fail on them.
  HookLog().clear();
  std::vector<float> progress;
  // The limit of 200 frames turns a load that never finishes into a failed check in place of an
  // endless loop.
  for (int frame = 0; frame < 200 && !op->isDone(); ++frame) {
    engine.Frame();
    progress.push_back(op->progress());
    if (!op->isDone()) {
      EXPECT_TRUE(level1.alive()) << "the old world stays until activation";
      EXPECT_EQ(FirstWith("Awake:"), -1) << "nothing wakes before activation";
    }
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->succeeded());
  EXPECT_EQ(progress.back(), 1.0f);
  // Reading the file may take a frame or more; from then on progress rises every frame.
  size_t start = 0;
  while (start < progress.size() && progress[start] == 0) ++start;
  ASSERT_GE(progress.size() - start, 5u) << "progress is reported over several frames";
  for (size_t i = start + 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i;
  // Building the objects takes progress up to 0.9 and activation alone adds the rest, so the last
  // sample is 1 and the one before it is 0.9.
  EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);

  EXPECT_FALSE(level1.alive());
  EXPECT_EQ(GameObject::Find("Sky"), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
  ASSERT_NE(op->scene(), nullptr);
  EXPECT_EQ(op->scene()->name(), "Second");
  EXPECT_EQ(SceneManager::GetActiveScene(), op->scene());
  EXPECT_EQ(op->scene()->rootCount(), 3);
  // The old scene is reported as unloaded before the new one is reported as loaded, and each
  // exactly once.
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded:First", "loaded:Second:single"}));

  GameObject* level2 = GameObject::Find("Level2");
  ASSERT_NE(level2, nullptr);
  auto* links = level2->GetComponent<TestLinks>();
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links->wheel.get(), level2->transform()->Find("Arm3"));
  ASSERT_TRUE(links->spinner.alive());
  EXPECT_EQ(links->spinner->speed, 7);
  EXPECT_EQ(links->self->name(), "Props");
  // Inactive objects of the file stay inactive and asleep; the rest woke before enabling.
  EXPECT_EQ(GameObject::Find("Sleeping"), nullptr);
  EXPECT_EQ(FirstWith("Awake:Sleeping"), -1);
  EXPECT_EQ(FirstWith("Awake:Hidden"), -1);
  // The first OnEnable stands directly after the last Awake in the log, so no object is enabled
  // while another of the same load has yet to wake.
  EXPECT_EQ(FirstWith("OnEnable:Level2"), LastWith("Awake:") + 1);

  engine.RunFrames(1);
  EXPECT_TRUE(waiter->resumed);
  EXPECT_EQ(waiter->activeAtResume, "Second");
}

TEST_F(SceneLoadTest, HeldActivationWaitsAtNinetyPercent) {
  auto op = SceneManager::LoadSceneAsync("First", LoadSceneMode::Additive);
  // This is set before any frame has run, so the load cannot activate first.
  op->allowSceneActivation = false;
  engine.RunFrames(20);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_EQ(GameObject::Find("Level1"), nullptr);
  op->allowSceneActivation = true;
  // All the building was done while the load was held, so a single frame is enough to activate it.
  engine.RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("Level1"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 2);  // additive: the start scene stays

  auto unload = SceneManager::UnloadSceneAsync("First");
  engine.RunFrames(1);
  EXPECT_TRUE(unload->isDone());
  EXPECT_TRUE(unload->succeeded());
  EXPECT_EQ(GameObject::Find("Level1"), nullptr);
}

// A scene object may be a copy of a template: its components and children come from the
// template, references inside a copy stay inside it, and the scene's own keys replace the
// root's. The same at once and loaded over frames.
TEST_F(SceneLoadTest, ObjectsCopiedFromTemplates) {
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "at once");
    // The counts below are for one pass, so the entries of the previous pass have to go.
    HookLog().clear();
    if (async) {
      auto op = SceneManager::LoadSceneAsync("Copies");
      engine.RunUntil([&] { return op->isDone(); }, 200);
      ASSERT_TRUE(op->succeeded());
    } else {
      ASSERT_NE(SceneManager::LoadScene("Copies"), nullptr);
    }
    GameObject* left = GameObject::Find("LeftRig");
    GameObject* plain = GameObject::Find("Rig");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(left->transform()->position(), Vector3(2, 0, 0));
    EXPECT_EQ(left->tag(), "Player");
    EXPECT_EQ(left->layer(), 3);
    auto* leftLinks = left->GetComponent<TestLinks>();
    auto* plainLinks = plain->GetComponent<TestLinks>();
    ASSERT_NE(leftLinks, nullptr);
    ASSERT_NE(plainLinks, nullptr);
    EXPECT_EQ(leftLinks->wheel.get(), left->transform()->Find("Body/Wheel"));
    EXPECT_EQ(plainLinks->wheel.get(), plain->transform()->Find("Body/Wheel"));
    // Both copies name the same wheel in the template, so equal pointers here would mean that a
    // reference was left pointing outside its own copy.
    EXPECT_NE(leftLinks->wheel.get(), plainLinks->wheel.get());
    // An asset, unlike an object inside the template, is not copied: the field holds the same
    // object that Resources hands out.
    EXPECT_EQ(leftLinks->theme, Resources::Load<reflect_test::TestTheme>("Data/Theme"));

    Transform* inner = GameObject::Find("Holder")->transform()->Find("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->gameObject()->activeSelf());
    ASSERT_NE(inner->Find("Body/Wheel"), nullptr);
    // A reference from another scene object to a copy leads to the root of that copy.
    EXPECT_EQ(GameObject::Find("User")->GetComponent<TestLinks>()->self.get(), left);

    // Every Awake of the load before any OnEnable; none for the inactive copy.
    EXPECT_LT(LastWith("Awake:"), FirstWith("OnEnable:"));
    // The scene holds three wheels, in LeftRig, Rig and Inner. Inner is inactive, so only two of
    // them wake.
    EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "Awake:Wheel"), 2);
    EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "OnEnable:Wheel"), 2);
  }
}

TEST_F(SceneLoadTest, BrokenScenesFailAndUnloadNothing) {
  ASSERT_NE(SceneManager::LoadScene("First"), nullptr);
  Ref<GameObject> level1 = GameObject::Find("Level1");
  struct Case {
    const char* scene;
    const char* logged;
  };
  const Case cases[] = {
      {"Missing", "Missing.json: file not found"},
      {"BadField", "BadField.json: /objects/0/components/0/fields/speed: field 'speed' of component TestSpinner"},
      {"CopyMissing", "CopyMissing.json: /objects/0/template: no object template 'Prefabs/None'"},
      {"CopyWithChildren", "CopyWithChildren.json: /objects/0: a copy of a template takes its components and children"},
      {"CopyLoop", "/root/children/0/template: 'Prefabs/Loop' copies itself"},
      // A name, never a path: nothing outside the scenes folder is read.
      {"../scenes/First", "'../scenes/First' is not a scene name"},
      {"/etc/passwd", "'/etc/passwd' is not a scene name"},
      {"", "'' is not a scene name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // A new capture for each case keeps a message from an earlier case from satisfying this one.
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync(c.scene);
    engine.RunUntil([&] { return op->isDone(); }, 100);
    // A failed load still completes, with no scene and succeeded() false, so code that waits on it
    // is not left hanging.
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    EXPECT_EQ(op->scene(), nullptr);
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
    EXPECT_TRUE(level1.alive());
    // The same scene must also fail when loaded at once. The first scene is checked after each
    // way, since a load that cleared the world before reading the file would show up here.
    EXPECT_EQ(SceneManager::LoadScene(c.scene), nullptr);
    EXPECT_TRUE(level1.alive());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
  }
}

}  // namespace
