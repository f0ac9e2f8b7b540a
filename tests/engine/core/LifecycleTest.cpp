// The object model's lifecycle: hook order, fixed steps per frame time, activation cascade,
// destruction during updates, handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"

using namespace engine;

namespace {

// Recorder components write every hook they receive as "label:hook" into the vector this points
// to, and the tests compare that list with an expected order or count its entries. EngineTest
// points it at its own log before a test body and clears it afterwards; engines are locals of the
// bodies, so hooks run while an engine is torn down still find the log. Some hooks run inside the
// call that causes them, such as SetActive, while updates and deferred destruction need a Frame.
std::vector<std::string>* journal = nullptr;

struct Recorder : Component {
  // A recorder added to an active object has already run Awake and OnEnable when the caller gets
  // to set this, so those two are noted as "r". Inactive objects and creation batches hold the
  // hooks back, and the chosen label then shows from Awake on.
  std::string label = "r";
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

struct EngineTest : ::testing::Test {
  std::vector<std::string> log;
  void SetUp() override { journal = &log; }
  void TearDown() override { journal = nullptr; }
};

GameObject* MakeRecorder(const std::string& name, const std::string& label) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Recorder>()->label = label;  // label set after Awake: Awake notes "r"
  return go;
}

}  // namespace

TEST_F(EngineTest, LifecycleOrderFromCreationToDestruction) {
  EngineConfig cfg;
  // Matches the fixed step of 0.02 s, so each frame holds exactly one FixedUpdate and the expected
  // list can be written out in full.
  cfg.fixedFrameTime = 0.02;
  Engine engine(cfg);
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  engine.Frame();
  // Called between frames, so the object still gets a whole round of updates in the next frame
  // before OnDisable and OnDestroy.
  Destroy(go);
  engine.Frame();
  const std::vector<std::string> expected = {
      "r:Awake",       "r:OnEnable", "r:Start",   "r:FixedUpdate", "r:Update", "r:LateUpdate",
      "r:FixedUpdate", "r:Update",   "r:LateUpdate", "r:OnDisable",   "r:OnDestroy"};
  EXPECT_EQ(log, expected);
}

TEST_F(EngineTest, FixedStepsFollowTheFrameTime) {
  struct Case {
    double frameTime;
    int frames;
    int expectedSteps;
  };
  // 0.01 s frames step every other frame; 0.05 s frames step 2 or 3 times (2.5 on average).
  for (const Case& c : {Case{0.01, 10, 5}, Case{0.02, 10, 10}, Case{0.05, 10, 25}}) {
    // The cases share one log and one label, so entries of the previous engine would be counted
    // again.
    log.clear();
    EngineConfig cfg;
    cfg.fixedFrameTime = c.frameTime;
    Engine engine(cfg);
    MakeRecorder("A", "a");
    engine.RunFrames(c.frames);
    int steps = static_cast<int>(std::count(log.begin(), log.end(), "a:FixedUpdate"));
    // The time left over after a step carries into the next frame: ten frames of 0.05 s make 0.5
    // s, and 0.5 / 0.02 = 25 steps.
    EXPECT_EQ(steps, c.expectedSteps) << "frame time " << c.frameTime;
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:Update"), c.frames);
    EXPECT_NEAR(Time::fixedTime(), 0.02 * c.expectedSteps, 1e-6);
  }
}

TEST_F(EngineTest, FixedStepsAreBoundedAfterALongStall) {
  EngineConfig cfg;
  cfg.fixedFrameTime = 5.0;  // clamped by maximumDeltaTime (1/3 s) and the step bound
  cfg.maxFixedStepsPerFrame = 8;
  Engine engine(cfg);
  MakeRecorder("A", "a");
  engine.Frame();
  // The clamped third of a second would hold 16 whole steps of 0.02 s; the limit of 8 cuts that
  // short.
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 8);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
  // The clamp applies to game time; the unscaled delta still reports the full stall.
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-6);
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameTimeAndFixedSteps) {
  Engine engine;
  MakeRecorder("A", "a");
  engine.RunFrames(3);
  float frozenAt = Time::time();
  Time::SetTimeScale(0);
  // Drops the steps of the first three frames, so the counts below cover just the frozen stretch.
  log.clear();
  engine.RunFrames(30);
  EXPECT_FLOAT_EQ(Time::time(), frozenAt);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 0);
  // Update goes on running at time scale 0. It is game time and the fixed steps that stop.
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:Update"), 30);
  // Unscaled time counts both stretches: 3 + 30 frames at 60 a second are 0.55 s.
  EXPECT_NEAR(Time::unscaledTime(), 33.0 / 60.0, 1e-5);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 33.0 / 60.0, 1e-5);
}

TEST_F(EngineTest, DeactivationCascadesAndReactivationRestores) {
  Engine engine;
  GameObject* parent = MakeRecorder("Parent", "p");
  GameObject* child = MakeRecorder("Child", "c");
  GameObject* grandChild = MakeRecorder("Grand", "g");
  child->transform()->SetParent(parent->transform());
  grandChild->transform()->SetParent(child->transform());
  // Switches off the grandchild's own flag, separate from the state it inherits. This is what must
  // survive the parent being turned off and on.
  grandChild->SetActive(false);
  engine.Frame();

  log.clear();
  // The hooks run inside this call, parent first, so the log can be checked without a frame.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // The grandchild was already inactive: no second OnDisable.
  EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));

  log.clear();
  engine.Frame();
  EXPECT_TRUE(log.empty()) << "inactive objects must not update";

  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p:OnEnable", "c:OnEnable"}));
  // The parent's return brings back what it had taken away; it does not override the grandchild's
  // own flag.
  EXPECT_FALSE(grandChild->activeInHierarchy());
}

TEST_F(EngineTest, AwakeWaitsForFirstActivationAndStartRunsOnce) {
  Engine engine;
  GameObject* go = GameObject::Create("Sleeper");
  // Inactive before the component is added, which holds back Awake as well. The label is therefore
  // in place by the time Awake runs, and the count can look for "s:Awake".
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->label = "s";
  engine.Frame();
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  engine.Frame();
  // Off and on again adds a second OnEnable but must not repeat Awake or Start.
  go->SetActive(false);
  go->SetActive(true);
  engine.Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:Awake"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:Start"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:OnEnable"), 2);
}

TEST_F(EngineTest, DisabledComponentSkipsUpdatesButKeepsObjectActive) {
  Engine engine;
  GameObject* go = MakeRecorder("A", "a");
  auto* r = go->GetComponent<Recorder>();
  engine.Frame();
  log.clear();
  r->SetEnabled(false);
  engine.Frame();
  // The OnDisable came from SetEnabled itself. A frame that still updated the component would have
  // added more entries.
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"}));
  r->SetEnabled(true);
  EXPECT_EQ(log.back(), "a:OnEnable");
}

namespace {
struct Killer : Component {
  // A Ref and not a raw pointer, because Update goes on after the victim is freed: get() then
  // gives null and nothing is destroyed twice.
  Ref<GameObject> victim;
  int updates = 0;
  void Update() override {
    ++updates;
    if (GameObject* v = victim.get()) Destroy(v);
  }
};
struct Spawner : Component {
  int spawned = 0;
  void Update() override {
    // Creates an object in the middle of an update pass, once: the counter is compared before it
    // is raised, so later updates find it above 0.
    if (spawned++ == 0) GameObject::Create("Spawned")->AddComponent<Recorder>()->label = "n";
  }
};
}  // namespace

TEST_F(EngineTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
  Engine engine;
  GameObject* killer = GameObject::Create("Killer");
  GameObject* victim = MakeRecorder("Victim", "v");
  GameObject* victimChild = MakeRecorder("VictimChild", "vc");
  victimChild->transform()->SetParent(victim->transform());
  killer->AddComponent<Killer>()->victim = victim;
  // Taken while the objects are alive. The raw pointers dangle once the frame has ended, whereas
  // these can still be asked.
  Ref<GameObject> victimRef = victim;
  Ref<GameObject> childRef = victimChild;
  engine.Frame();
  // The victim still updated in the frame of its Destroy, then went away with its child.
  EXPECT_EQ(std::count(log.begin(), log.end(), "v:Update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "v:OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "vc:OnDestroy"), 1);
  EXPECT_FALSE(victimRef.alive());
  EXPECT_FALSE(childRef.alive());
  EXPECT_EQ(victimRef.get(), nullptr);
  EXPECT_EQ(GameObject::Find("Victim"), nullptr);
  engine.RunFrames(2);
  // Two more frames add no entry, so the destroyed component has also left the update list.
  EXPECT_EQ(std::count(log.begin(), log.end(), "v:Update"), 1);
}

TEST_F(EngineTest, ComponentCreatedDuringUpdateStartsNextFrame) {
  Engine engine;
  GameObject::Create("S")->AddComponent<Spawner>();
  engine.Frame();
  // The label is still "r" because both hooks ran inside AddComponent. Start and the updates are
  // absent, as the spawned component takes no part in the frame that created it.
  EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  engine.Frame();
  EXPECT_EQ(log[2], "n:Start");
  // One frame of 1/60 s is shorter than the 0.02 s step; two make 0.033 s, so the first fixed step
  // falls in this second frame, after Start.
  EXPECT_EQ(log[3], "n:FixedUpdate");
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
  Engine engine;
  GameObject* go = MakeRecorder("A", "a");
  engine.Frame();
  // Given a component, Destroy removes just that one, at the end of the frame like an object.
  Destroy(go->GetComponent<Recorder>());
  engine.Frame();
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_EQ(log.back(), "a:OnDestroy");
}

TEST_F(EngineTest, DelayedDestroyWaitsForGameTime) {
  Engine engine;
  Ref<GameObject> go = GameObject::Create("Later");
  Destroy(go.get(), 0.5f);
  // 29 frames are 0.483 s, short of the delay, and two more make 0.517 s. The 30th falls right on
  // 0.5 s, where rounding could decide, so it is not checked.
  engine.RunFrames(29);
  EXPECT_TRUE(go.alive());
  engine.RunFrames(2);
  EXPECT_FALSE(go.alive());
}

TEST_F(EngineTest, CreationBatchRunsEveryAwakeBeforeAnyOnEnable) {
  Engine engine;
  {
    // Holds back the hooks of everything created in this scope and runs them when it closes. The
    // labels are set by then, which is why even Awake is noted as "a" and "b".
    Engine::CreationBatch batch;
    MakeRecorder("A", "a");
    MakeRecorder("B", "b");
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "b:Awake", "a:OnEnable", "b:OnEnable"}));
}

TEST_F(EngineTest, StartupHooksRunOnceBetweenAwakeAndOnEnable) {
  Engine engine;
  int hookRuns = 0;
  engine.AddStartupHook([&] {
    ++hookRuns;
    log.push_back("hook");
  });
  {
    // The startup hook runs when this batch closes, after its Awakes and before its OnEnables.
    // Closing the second batch must not run it again.
    Engine::CreationBatch batch(true);
    MakeRecorder("A", "a");
  }
  {
    Engine::CreationBatch batch(true);
    MakeRecorder("B", "b");
  }
  EXPECT_EQ(hookRuns, 1);
  // Compares the first three entries and leaves out what follows, which belongs to the second
  // batch and the teardown.
  EXPECT_EQ((std::vector<std::string>(log.begin(), log.begin() + 3)),
            (std::vector<std::string>{"a:Awake", "hook", "a:OnEnable"}));
}

TEST_F(EngineTest, SurvivingObjectsStayWhenTheirSceneIsUnloaded) {
  Engine engine;
  Scene* world = engine.CreateScene("World1");
  engine.SetActiveScene(world);
  Ref<GameObject> keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper.get());
  Ref<GameObject> local = GameObject::Create("Local");
  // Takes effect within the call: the handles are checked with no frame in between. Keeper was
  // created in this scene too and survives because it was moved out beforehand.
  engine.UnloadScene(world);
  EXPECT_TRUE(keeper.alive());
  EXPECT_FALSE(local.alive());
  EXPECT_EQ(keeper->scene(), engine.DontDestroyScene());
}

TEST_F(EngineTest, FocusAndPauseReachActiveComponents) {
  struct Focus : Component {
    // Focus is noted as 0 or 1 and pause as 10 or 11, so one list shows which hook came, with what
    // value and in what order.
    std::vector<int> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? 1 : 0); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? 11 : 10); }
  };
  Engine engine;
  auto* on = GameObject::Create("On")->AddComponent<Focus>();
  GameObject* offObject = GameObject::Create("Off");
  auto* off = offObject->AddComponent<Focus>();
  offObject->SetActive(false);
  engine.SendApplicationFocus(false);
  engine.SendApplicationPause(true);
  EXPECT_EQ(on->seen, (std::vector<int>{0, 11}));
  EXPECT_TRUE(off->seen.empty());
}

TEST_F(EngineTest, FindAndComponentLookups) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  GameObject* body = GameObject::Create("Body");
  GameObject* wheel = GameObject::Create("Wheel");
  body->transform()->SetParent(root->transform());
  wheel->transform()->SetParent(body->transform());
  wheel->SetTag("Player");
  auto* rec = wheel->AddComponent<Recorder>();
  EXPECT_EQ(root->transform()->Find("Body/Wheel"), wheel->transform());
  EXPECT_EQ(root->transform()->Find("Body/Nope"), nullptr);
  // The global Find takes a path that starts with the root's own name, whereas Transform::Find
  // above starts below the transform it is called on.
  EXPECT_EQ(GameObject::Find("Root/Body/Wheel"), wheel);
  EXPECT_EQ(GameObject::FindWithTag("Player"), wheel);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rec);
  // The search upwards begins at the component's own object, so it finds the wheel's transform and
  // not the body's.
  EXPECT_EQ(rec->GetComponentInParent<Transform>(), wheel->transform());
  EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), rec);
  body->SetActive(false);
  // The wheel's own flag is still on, but its inactive parent hides it from the search. Passing
  // true below includes inactive objects.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), rec);
  EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), nullptr);
  // An index past the last child gives null.
  EXPECT_EQ(root->transform()->GetChild(5), nullptr);
}

namespace {
// Not derived from Component, so finding it on an object takes a cast across to another base, not
// just up the component's own chain.
struct Steerable {
  virtual ~Steerable() = default;
  virtual int Lane() const = 0;
};
struct Wheel : Component {};
struct FrontWheel : Wheel, Steerable {
  int Lane() const override { return 2; }
};
// The component part is not at the start of the object: a lookup must adjust the pointer.
struct SpareWheel : Steerable, Wheel {
  int Lane() const override { return 3; }
  // Read through a looked-up pointer: a wrongly adjusted one would give some other value than 26.
  int size = 26;
};
}  // namespace

// Lookups by type are remembered per object: they must follow every add and removal, answer
// base classes and interfaces, and count several matches.
TEST_F(EngineTest, LookupsByTypeFollowAddedAndRemovedComponents) {
  Engine engine;
  GameObject* go = GameObject::Create("Bike");
  EXPECT_EQ(go->GetComponent<Wheel>(), nullptr);  // a miss, remembered
  auto* front = go->AddComponent<FrontWheel>();
  // The miss for Wheel was remembered a moment ago, so adding a component has to discard it, also
  // for the base classes of what was added.
  EXPECT_EQ(go->GetComponent<Wheel>(), front);
  EXPECT_EQ(go->GetComponent<FrontWheel>(), front);
  ASSERT_NE(go->GetComponent<Steerable>(), nullptr);
  EXPECT_EQ(go->GetComponent<Steerable>()->Lane(), 2);
  auto* back = go->AddComponent<Wheel>();
  // Matches come in the order they were added, derived types among them.
  EXPECT_EQ(go->GetComponents<Wheel>(), (std::vector<Wheel*>{front, back}));
  EXPECT_EQ(go->GetComponents<FrontWheel>(), (std::vector<FrontWheel*>{front}));
  Destroy(front);
  EXPECT_EQ(go->GetComponent<Wheel>(), front) << "still there until the end of the frame";
  engine.Frame();
  EXPECT_EQ(go->GetComponent<Wheel>(), back);
  EXPECT_EQ(go->GetComponent<Steerable>(), nullptr);
  EXPECT_EQ(go->GetComponents<Wheel>(), (std::vector<Wheel*>{back}));
  EXPECT_EQ(go->GetComponentInParent<Wheel>(), back);

  // Another object of the same types (what was learnt of them is shared), changing under
  // remembered lookups: an add after a miss, a first match removed, a later one kept.
  GameObject* other = GameObject::Create("Other");
  // These misses are remembered first, so that the additions below must correct them.
  EXPECT_EQ(other->GetComponent<FrontWheel>(), nullptr);
  EXPECT_EQ(other->GetComponent<Wheel>(), nullptr);
  auto* spare = other->AddComponent<SpareWheel>();
  auto* plain = other->AddComponent<Wheel>();
  auto* steer = other->AddComponent<FrontWheel>();
  EXPECT_EQ(other->GetComponent<FrontWheel>(), steer);
  ASSERT_EQ(other->GetComponent<SpareWheel>(), spare);
  EXPECT_EQ(other->GetComponent<SpareWheel>()->size, 26);
  // The Wheel part of a SpareWheel lies behind its Steerable part, so the cast gives the shifted
  // address the lookup has to return.
  EXPECT_EQ(other->GetComponent<Wheel>(), static_cast<Wheel*>(spare));
  EXPECT_EQ(other->GetComponent<Steerable>()->Lane(), 3);
  EXPECT_EQ(other->GetComponents<Wheel>(), (std::vector<Wheel*>{spare, plain, steer}));
  // Removes the component within the call, with no frame to wait for. The remembered first matches
  // for Wheel and Steerable both pointed at it and must move on.
  DestroyImmediate(spare);
  EXPECT_EQ(other->GetComponent<Wheel>(), plain);
  EXPECT_EQ(other->GetComponent<SpareWheel>(), nullptr);
  // Lane 2 is the FrontWheel's answer; the plain wheel between them is not Steerable and is passed
  // over.
  EXPECT_EQ(other->GetComponent<Steerable>()->Lane(), 2);
  EXPECT_EQ(other->GetComponents<Wheel>(), (std::vector<Wheel*>{plain, steer}));
}

TEST_F(EngineTest, SystemLookupsFollowAddedSystems) {
  struct Counter : EngineSystem {};
  struct Special : Counter {};
  Engine engine;
  // Asked before the system exists, so a remembered miss would show up after the addition.
  EXPECT_EQ(engine.GetSystem<Counter>(), nullptr);
  // The engine takes ownership and returns a plain pointer. Asking for the base type must then
  // find the derived system as well.
  auto* special = engine.AddSystem(std::make_unique<Special>());
  EXPECT_EQ(engine.GetSystem<Counter>(), special);
  EXPECT_EQ(engine.GetSystem<Special>(), special);
}
