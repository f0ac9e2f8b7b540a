// Engine: owns the objects and scenes and runs the frame loop on the main thread.
//
// Frame order: systems' BeginFrame (platform events, input); pending Starts; fixed steps
// (0..n of fixedDeltaTime, bounded) each with FixedUpdate then systems' FixedStep (physics,
// triggers); Starts of components enabled meanwhile; Update; routines; systems' AfterUpdate
// (tweens); LateUpdate; systems' AfterLateUpdate (cameras); systems' Render; end-of-frame
// destruction; systems' EndFrame. Within a hook, components run in creation order.
//
// One Engine exists at a time (Engine::Current()); tests make one per test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SystemOrder.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;
struct RoutineState;

struct EngineConfig {
  bool headless = true;
  // Seconds each frame advances by; 0 reads the real clock (windowed runs).
  double fixedFrameTime = 1.0 / 60.0;
  double fixedDeltaTime = 0.02;
  int maxFixedStepsPerFrame = 8;
  double maximumDeltaTime = 1.0 / 3.0;
};

// Engine services (physics, input, audio, rendering, tweens) plug into the frame here.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep() {}
  virtual void AfterUpdate() {}
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Called when a component is about to be deleted (after OnDestroy).
  virtual void OnComponentDestroyed(Component* /*component*/) {}
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, or null.
  static Engine* Current();
  const EngineConfig& config() const { return cfg; }

  void Frame();
  void RunFrames(int count);
  // Runs frames until `done` answers true (checked after each frame) or `maxFrames` ran.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  void RequestQuit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }

  // Systems run in the order of SystemOrder within each phase; the engine owns them.
  EngineSystem* AddSystem(std::unique_ptr<EngineSystem> system, SystemOrder order = SystemOrder::Default);
  // The first system that is a T, or null; answers are kept until a system is added.
  template <class T>
  T* GetSystem() const {
    const void* type = TypeKey<T>();
    for (const auto& [key, found] : systemLookups)
      if (key == type) return static_cast<T*>(found);
    T* found = nullptr;
    for (const auto& s : systems)
      if ((found = dynamic_cast<T*>(s.system.get()))) break;
    systemLookups.emplace_back(type, found);
    return found;
  }

  // --- Scenes.
  Scene* CreateScene(const std::string& name);
  Scene* ActiveScene() const { return activeScene; }
  void SetActiveScene(Scene* scene);
  Scene* DontDestroyScene() const { return persistentScene; }
  Scene* GetSceneByName(const std::string& name) const;
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }
  // Destroys the scene's objects at once (OnDisable, OnDestroy) and removes the scene.
  void UnloadScene(Scene* scene);
  // Moves a root object into another scene.
  void MoveToScene(GameObject* root, Scene* scene);

  // --- Creation batches: objects and components created inside one get every Awake first,
  // then (first scene only) the start-up hooks, then OnEnable, when the outermost batch ends.
  class CreationBatch {
   public:
    explicit CreationBatch(bool runStartupHooks = false);
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;
  };
  bool InCreationBatch() const { return batchDepth > 0; }

  // Hooks that run once per launch, after the first scene's objects are created and awake
  // and before they are first enabled. A hook added after that point never runs.
  void AddStartupHook(std::function<void()> hook);
  bool StartupHooksRan() const { return startupHooksRan; }

  // --- Application events, delivered to every active, enabled component.
  void SendApplicationFocus(bool focused);
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // --- Routines.
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutines(const Component* owner);
  size_t RunningRoutineCount() const;

  // --- Internals used by GameObject, Component and Transform.
  void Register(GameObject* object, std::unique_ptr<GameObject> owned);
  void OnComponentAttached(Component* component, uint8_t hooks);
  void QueueStart(Component* component);
  void QueueDestroy(Object* object, double delay);
  void DestroyNow(Object* object);
  const std::vector<GameObject*>& AllObjects() const { return allObjects; }
  void ActivateTree(GameObject* root);
  void DeactivateTree(GameObject* root);
  void RunAwake(Component* component);
  void RunOnEnable(Component* component);
  void RunOnDisable(Component* component);

 private:
  struct SystemEntry {
    std::unique_ptr<EngineSystem> system;
    SystemOrder order;
  };
  // A per-hook list in creation order; destroyed components leave a null that is compacted.
  struct HookList {
    std::vector<Component*> items;
    size_t nulls = 0;
  };

  template <class Fn>
  void ForEachSystem(Fn fn);
  void AdvanceClock();
  void RunStarts();
  void RunHook(HookList& list, void (Component::*hook)());
  void TickRoutines();
  void ProcessDestroyQueue();
  void DeleteGameObject(GameObject* object);
  void DeleteComponent(Component* component);
  void EndBatch();
  void RemoveFromHookLists(Component* component);
  // Drops the deleted objects' empty places from the list and renumbers the rest.
  void CompactObjects();
  void CompactHookLists();

  EngineConfig cfg;
  std::vector<SystemEntry> systems;
  mutable std::vector<std::pair<const void*, void*>> systemLookups;
  std::vector<std::unique_ptr<Scene>> scenes;
  Scene* activeScene = nullptr;
  Scene* persistentScene = nullptr;
  int nextSceneHandle = 1;

  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned;
  std::vector<GameObject*> allObjects;
  size_t allObjectNulls = 0;

  HookList updates, fixedUpdates, lateUpdates;
  std::vector<Ref<Component>> startQueue;

  struct PendingDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<PendingDestroy> destroyQueue;

  int batchDepth = 0;
  bool batchRunsStartupHooks = false;
  std::vector<Ref<Component>> batchComponents;
  std::vector<std::function<void()>> startupHooks;
  bool startupHooksRan = false;

  std::vector<std::shared_ptr<RoutineState>> routines;
  bool quitRequested = false;
  bool shuttingDown = false;
};

}  // namespace engine
