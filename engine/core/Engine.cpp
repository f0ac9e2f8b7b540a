/*
 * Drives the game one frame at a time and carries components from Awake to OnDestroy. A frame
 * advances the shared clock, runs queued Starts, catches up fixed steps, then runs the update
 * hooks and routines before deleting what is due. Objects are held by an ownership map, while the
 * hook lists and the object list are raw pointers with stored slot numbers, so deletion leaves a
 * null and compaction renumbers later. Flags on each component (awoken, enabledCalled,
 * startQueued, started) keep the hooks in order and stop repeats. Hooks may create, destroy or
 * disable things while a list is being walked, which is why loops use indexes, copies or moved-out
 * queues.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"

namespace engine {
namespace {
Engine* currentEngine = nullptr;

enum HookSlot { kSlotUpdate = 0, kSlotFixed = 1, kSlotLate = 2 };

double RealSeconds() {
  using namespace std::chrono;
  // Set on the first call, so that call returns about zero and later ones count from it. The
  // steady clock does not jump when the system time is changed.
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}
}  // namespace

Engine* Engine::Current() { return currentEngine; }

Engine::Engine(EngineConfig config) : cfg(config) {
  if (currentEngine) Log::Error("Engine: a second Engine was created while one runs; the newest one is current");
  currentEngine = this;
  // The clock is shared state outside the Engine, so a new Engine must reset it or it would
  // inherit the previous one's time and frame count.
  detail::Clock() = detail::TimeState{};
  detail::Clock().fixedDeltaTime = cfg.fixedDeltaTime;
  detail::Clock().maximumDeltaTime = cfg.maximumDeltaTime;
  // The persistent scene is kept apart: GetSceneByName does not return it and UnloadScene refuses
  // it. New objects go to the active scene created next.
  persistentScene = CreateScene("DontDestroyOnLoad");
  activeScene = CreateScene("Untitled");
}

Engine::~Engine() {
  shuttingDown = true;
  // Objects go first (their OnDestroy may still reach systems), then routines, then systems.
  while (!allObjects.empty()) {
    // Take the newest object without a parent, since deleting a root takes its whole subtree
    // along. Deletion leaves nulls in the list, so it is compacted each round for the empty() test
    // to become true.
    GameObject* last = nullptr;
    for (auto it = allObjects.rbegin(); it != allObjects.rend(); ++it)
      if (*it && !(*it)->transform()->parent()) {
        last = *it;
        break;
      }
    if (!last) break;
    DestroyNow(last);
    CompactObjects();
  }
  for (auto& r : routines)
    if (r->handle) {
      // Destroying a suspended coroutine runs the destructors of its locals, so this happens while
      // the systems still exist.
      r->handle.destroy();
      r->handle = nullptr;
      r->finished = true;
    }
  routines.clear();
  // The lookups hold raw pointers into the systems and must not outlive them.
  systemLookups.clear();
  systems.clear();
  scenes.clear();
  // A newer Engine may have become current since; leave its pointer alone.
  if (currentEngine == this) currentEngine = nullptr;
}

// --- Frame loop ------------------------------------------------------------------------

void Engine::AdvanceClock() {
  detail::TimeState& clock = detail::Clock();
  double dt;
  if (cfg.fixedFrameTime > 0) {
    dt = cfg.fixedFrameTime;
    clock.realtime += dt;
  } else {
    double now = RealSeconds();
    static double last = now;
    // The first frame has no earlier one to measure from, so it gets 0. The static survives from
    // one Engine to the next, and this test also keeps the gap between them out of the new clock.
    dt = clock.frameCount == 0 ? 0 : now - last;
    last = now;
    clock.realtime = now;
  }
  clock.unscaledDeltaTime = dt;
  clock.unscaledTime += dt;
  // The cap applies before the time scale, and to scaled time alone. With a frame of 0.5 s, a cap
  // of 1/3 s and a scale of 0.5, deltaTime is about 0.167 while unscaledDeltaTime stays 0.5.
  double scaled = std::min(dt, clock.maximumDeltaTime) * clock.timeScale;
  clock.deltaTime = scaled;
  clock.time += scaled;
  clock.frameCount++;
}

void Engine::Frame() {
  AdvanceClock();
  detail::TimeState& clock = detail::Clock();

  ForEachSystem([](EngineSystem& s) { s.BeginFrame(); });
  RunStarts();

  // Fixed steps catch game time up; tiny epsilon so 0.02 s frames give exactly one step each.
  int steps = 0;
  const double eps = 1e-9;
  // Fixed time trails game time by less than one step. With 1/60 s frames and 0.02 s steps, frame
  // 1 (0.0167) runs none and frames 2 to 6 run one each, ending at 0.1. A 1/3 s frame would need
  // 16 steps; with a limit of 8, half are run and the rest are skipped.
  while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + eps) {
    if (steps >= cfg.maxFixedStepsPerFrame) {
      clock.fixedTime = clock.time;  // drop the backlog rather than spiral
      break;
    }
    // Advance first, so the hooks of this step see the time at its end.
    clock.fixedTime += clock.fixedDeltaTime;
    clock.inFixedStep = true;
    RunHook(fixedUpdates, &Component::FixedUpdate);
    ForEachSystem([](EngineSystem& s) { s.FixedStep(); });
    clock.inFixedStep = false;
    ++steps;
  }

  RunStarts();
  RunHook(updates, &Component::Update);
  TickRoutines();
  ForEachSystem([](EngineSystem& s) { s.AfterUpdate(); });
  RunHook(lateUpdates, &Component::LateUpdate);
  ForEachSystem([](EngineSystem& s) { s.AfterLateUpdate(); });
  ForEachSystem([](EngineSystem& s) { s.Render(); });
  ProcessDestroyQueue();
  CompactHookLists();
  ForEachSystem([](EngineSystem& s) { s.EndFrame(); });
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !quitRequested; ++i) Frame();
}

// A quit request does not end this loop, unlike RunFrames. When the frames run out `done` is asked
// once more, so it must tolerate an extra call; with maxFrames of 0 that is its sole call.
bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Frame();
    if (done()) return true;
  }
  return done();
}

// By index: a phase may add a system (the first tween of a run installs the tween system).
template <class Fn>
void Engine::ForEachSystem(Fn fn) {
  for (size_t i = 0; i < systems.size(); ++i) fn(*systems[i].system);
}

EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> system, SystemOrder order) {
  EngineSystem* raw = system.get();
  // upper_bound places a system after those of equal order, so ties run in the order they were
  // added.
  auto at = std::upper_bound(systems.begin(), systems.end(), order,
                             [](SystemOrder o, const SystemEntry& e) { return o < e.order; });
  systems.insert(at, SystemEntry{std::move(system), order});
  // A remembered answer may be null, or may no longer be the first match, now that the list has
  // changed.
  systemLookups.clear();
  return raw;
}

void Engine::RunStarts() {
  while (!startQueue.empty()) {
    // Take the queue out before running it: a Start may enable other components, which then queue
    // into the emptied member and are handled by the next round of the outer loop.
    auto queue = std::move(startQueue);
    startQueue.clear();
    for (auto& ref : queue) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared even when the component is skipped below, so that being enabled again later can
      // queue it once more.
      c->startQueued = false;
      if (c->started || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
      c->started = true;
      c->Start();
    }
  }
}

void Engine::RunHook(HookList& list, void (Component::*hook)()) {
  // Indexing (not iterators): hooks may add components, which append to the list.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    // A component still waiting for Start gets no update hooks. The flags are read as each one is
    // reached, so disabling a later component takes effect within the same pass.
    if (!c || !c->started || !c->isEnabled || !c->owner->hierarchyActive) continue;
    (c->*hook)();
  }
}

// --- Objects and components ------------------------------------------------------------

void Engine::Register(GameObject* object, std::unique_ptr<GameObject> ownedObject) {
  owned.emplace(object, std::move(ownedObject));
  // Invariant: allObjects[engineSlot] is this object. Deletion uses the slot to find the entry
  // without a search.
  object->engineSlot = allObjects.size();
  allObjects.push_back(object);
  object->ownerScene = activeScene;
  activeScene->roots.push_back(object);
}

void Engine::OnComponentAttached(Component* component, uint8_t hooks) {
  // The order here fixes the meaning of hookSlots: 0 is Update, 1 FixedUpdate, 2 LateUpdate.
  // RemoveFromHookLists and CompactHookLists use the same order and must change together with it.
  HookList* lists[3] = {&updates, &fixedUpdates, &lateUpdates};
  const uint8_t bits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
  for (int i = 0; i < 3; ++i)
    if (hooks & bits[i]) {
      component->hookSlots[i] = static_cast<uint32_t>(lists[i]->items.size());
      lists[i]->items.push_back(component);
    }
  if (batchDepth > 0) {
    batchComponents.emplace_back(component);
    return;
  }
  // On an inactive object nothing runs yet; Awake then waits for ActivateTree.
  if (component->owner->hierarchyActive) {
    RunAwake(component);
    if (component->isEnabled) RunOnEnable(component);
  }
}

void Engine::RunAwake(Component* c) {
  if (c->awoken) return;
  // Set before the call, so an Awake that leads back here does not run twice.
  c->awoken = true;
  c->Awake();
}

void Engine::RunOnEnable(Component* c) {
  // The caller checks isEnabled; this checks the rest. enabledCalled pairs the hooks, so OnDisable
  // runs once for each OnEnable and not without one.
  if (c->enabledCalled || !c->awoken || c->IsDestroying()) return;
  c->enabledCalled = true;
  c->OnEnable();
  QueueStart(c);
}

void Engine::RunOnDisable(Component* c) {
  if (!c->enabledCalled) return;
  c->enabledCalled = false;
  c->OnDisable();
}

void Engine::QueueStart(Component* c) {
  if (c->started || c->startQueued) return;
  c->startQueued = true;
  startQueue.emplace_back(c);
}

namespace {
// Lists parents before their children. With activeSelfOnly an inactive object hides its whole
// subtree: an active grandchild below an inactive child is not listed.
void CollectTree(GameObject* root, std::vector<GameObject*>& out, bool activeSelfOnly) {
  if (activeSelfOnly && !root->activeSelf()) return;
  out.push_back(root);
  for (Transform* child : root->transform()->Children()) CollectTree(child->gameObject(), out, activeSelfOnly);
}
}  // namespace

void Engine::ActivateTree(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree, true);
  // Mark the whole tree first, so that the first hook already sees all of it as active.
  for (GameObject* go : tree) go->hierarchyActive = true;
  if (batchDepth > 0) {
    for (GameObject* go : tree)
      for (auto& c : go->components) batchComponents.emplace_back(c.get());
    return;
  }
  for (GameObject* go : tree) {
    // Hooks may change the tree; each step re-checks the object's state.
    if (!go->hierarchyActive || go->IsDestroying()) continue;
    // The size is read again each time because Awake may add components. Those were already woken
    // on attachment, and the flags turn the second visit into a no-op.
    for (size_t i = 0; i < go->components.size(); ++i) {
      Component* c = go->components[i].get();
      RunAwake(c);
      if (c->isEnabled && go->hierarchyActive) RunOnEnable(c);
    }
  }
}

void Engine::DeactivateTree(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree, false);
  std::vector<GameObject*> wereActive;
  // Clear all flags before any OnDisable runs, and remember which objects were active so the
  // others get no hook.
  for (GameObject* go : tree)
    if (go->hierarchyActive) {
      go->hierarchyActive = false;
      wereActive.push_back(go);
    }
  for (GameObject* go : wereActive)
    for (size_t i = 0; i < go->components.size(); ++i) {
      Component* c = go->components[i].get();
      // Routines end here for good; activating the object again does not resume them.
      StopRoutines(c);
      RunOnDisable(c);
    }
}

// --- Creation batches and start-up hooks -------------------------------------------------

Engine::CreationBatch::CreationBatch(bool runStartupHooks) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  engine->batchDepth++;
  if (runStartupHooks) engine->batchRunsStartupHooks = true;
}

Engine::CreationBatch::~CreationBatch() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (--engine->batchDepth == 0) engine->EndBatch();
}

void Engine::EndBatch() {
  // Move the list out and reset the flag first: an Awake below may open and close a batch of its
  // own, which re-enters this function.
  auto pending = std::move(batchComponents);
  batchComponents.clear();
  bool hooks = batchRunsStartupHooks;
  batchRunsStartupHooks = false;
  // Components on inactive objects drop out here and are woken when their object is activated. One
  // may be listed twice, by attachment and by ActivateTree; its flags prevent repeated hooks.
  for (auto& ref : pending)
    if (Component* c = ref.get(); c && c->owner->hierarchyActive && !c->IsDestroying()) RunAwake(c);
  if (hooks && !startupHooksRan) {
    startupHooksRan = true;
    auto list = std::move(startupHooks);
    startupHooks.clear();
    for (auto& hook : list) hook();
  }
  for (auto& ref : pending)
    if (Component* c = ref.get(); c && c->isEnabled && c->owner->hierarchyActive) RunOnEnable(c);
}

void Engine::AddStartupHook(std::function<void()> hook) {
  if (startupHooksRan) {
    Log::Warning("Engine: a start-up hook was added after the first scene started; it will not run");
    return;
  }
  startupHooks.push_back(std::move(hook));
}

// --- Destruction -----------------------------------------------------------------------

void Engine::QueueDestroy(Object* object, double delay) {
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error(Str("Destroy: a Transform cannot be destroyed on its own ('", t->gameObject()->name(),
                   "'); destroy its GameObject instead"));
    return;
  }
  // An immediate destroy marks the object at once, which stops a pending Start, but deletion waits
  // for the end of the frame. With a delay the mark is left unset until the object is due.
  if (delay <= 0) object->destroying = true;
  // The due time is in scaled game time: at time 10 a delay of 2.5 gives 12.5, and a time scale of
  // 0 holds it back.
  destroyQueue.push_back({Ref<Object>(object), detail::Clock().time + delay});
}

void Engine::ProcessDestroyQueue() {
  // OnDestroy may destroy more objects: loop until nothing due is left.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue) {
      if (!p.object.alive()) continue;
      if (p.at <= detail::Clock().time)
        due.push_back(p);
      else
        later.push_back(p);
    }
    // Store the remainder before deleting, so that requests made by OnDestroy join it and are seen
    // by the next pass. After 64 passes whatever is left waits for the next frame.
    destroyQueue = std::move(later);
    if (due.empty()) return;
    for (auto& p : due)
      if (Object* o = p.object.get()) DestroyNow(o);
  }
}

void Engine::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DeleteGameObject(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) return;
    StopRoutines(c);
    if (c->owner->hierarchyActive) RunOnDisable(c);
    // A component that never woke gets no OnDestroy.
    if (c->awoken) c->OnDestroy();
    DeleteComponent(c);
  }
}

void Engine::DeleteGameObject(GameObject* root) {
  if (owned.find(root) == owned.end()) return;
  root->destroying = true;
  std::vector<GameObject*> tree;
  CollectTree(root, tree, false);
  for (GameObject* go : tree) go->destroying = true;
  // All OnDisable calls for the tree finish before the first OnDestroy.
  if (root->hierarchyActive) DeactivateTree(root);
  for (GameObject* go : tree)
    for (auto& c : go->components) {
      StopRoutines(c.get());
      if (c->awoken && !dynamic_cast<Transform*>(c.get())) c->OnDestroy();
    }
  // Unlink from the parent or the scene.
  Transform::HierarchyChanged();
  if (Transform* parent = root->transform()->parent())
    std::erase(parent->children, root->transform());
  else if (root->ownerScene)
    std::erase(root->ownerScene->roots, root);
  // Children first, so no deleted parent is reachable from a live child.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* go = *it;
    for (auto& c : go->components) {
      // Systems are told while the component still exists, so they can drop their references to
      // it.
      ForEachSystem([&](EngineSystem& s) { s.OnComponentDestroyed(c.get()); });
      RemoveFromHookLists(c.get());
    }
    if (go->engineSlot < allObjects.size() && allObjects[go->engineSlot] == go) {
      // Leave a null instead of erasing, which would shift the slots of later objects.
      allObjects[go->engineSlot] = nullptr;
      ++allObjectNulls;
    }
    // Dropping the map entry is what deletes the object.
    owned.erase(go);
  }
}

void Engine::DeleteComponent(Component* component) {
  GameObject* go = component->owner;
  ForEachSystem([&](EngineSystem& s) { s.OnComponentDestroyed(component); });
  RemoveFromHookLists(component);
  go->ComponentRemoving(component);
  auto it = std::find_if(go->components.begin(), go->components.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
  if (it != go->components.end()) go->components.erase(it);
}

void Engine::RemoveFromHookLists(Component* c) {
  HookList* lists[3] = {&updates, &fixedUpdates, &lateUpdates};
  for (int i = 0; i < 3; ++i) {
    uint32_t slot = c->hookSlots[i];
    if (slot != UINT32_MAX && slot < lists[i]->items.size() && lists[i]->items[slot] == c) {
      lists[i]->items[slot] = nullptr;
      lists[i]->nulls++;
    }
    // UINT32_MAX means the component has no place in that list, so a second call does nothing.
    c->hookSlots[i] = UINT32_MAX;
  }
}

void Engine::CompactHookLists() {
  HookList* lists[3] = {&updates, &fixedUpdates, &lateUpdates};
  for (int i = 0; i < 3; ++i) {
    HookList& list = *lists[i];
    if (list.nulls == 0) continue;
    size_t out = 0;
    for (Component* c : list.items)
      if (c) {
        c->hookSlots[i] = static_cast<uint32_t>(out);
        // Keeps creation order: [A, null, C] becomes [A, C], and C's slot changes from 2 to 1. The
        // write position never passes the read position.
        list.items[out++] = c;
      }
    list.items.resize(out);
    list.nulls = 0;
  }
  if (allObjectNulls > 0) CompactObjects();
}

void Engine::CompactObjects() {
  std::erase(allObjects, nullptr);
  allObjectNulls = 0;
  for (size_t i = 0; i < allObjects.size(); ++i) allObjects[i]->engineSlot = i;
}

// --- Scenes ----------------------------------------------------------------------------

Scene* Engine::CreateScene(const std::string& name) {
  scenes.push_back(std::make_unique<Scene>(name, nextSceneHandle++));
  return scenes.back().get();
}

void Engine::SetActiveScene(Scene* scene) {
  if (scene) activeScene = scene;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
  for (const auto& s : scenes)
    if (s->name() == name && s.get() != persistentScene) return s.get();
  return nullptr;
}

void Engine::UnloadScene(Scene* scene) {
  if (!scene || scene == persistentScene) return;
  // Work on a copy, because deleting a root removes it from scene->roots.
  auto roots = scene->roots;
  for (GameObject* go : roots) DestroyNow(go);
  CompactHookLists();
  if (activeScene == scene) {
    activeScene = nullptr;
    // There is no early exit, so the last remaining scene in creation order becomes active.
    for (const auto& s : scenes)
      if (s.get() != scene && s.get() != persistentScene) activeScene = s.get();
  }
  std::erase_if(scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
  // Register uses activeScene without a null check, so one must exist.
  if (!activeScene) activeScene = CreateScene("Untitled");
}

void Engine::MoveToScene(GameObject* root, Scene* scene) {
  if (!root || !scene || root->transform()->parent() || root->ownerScene == scene) return;
  if (root->ownerScene) std::erase(root->ownerScene->roots, root);
  scene->roots.push_back(root);
  std::vector<GameObject*> tree;
  CollectTree(root, tree, false);
  // Children carry their own scene pointer and must follow the root.
  for (GameObject* go : tree) go->ownerScene = scene;
}

// --- Application events ----------------------------------------------------------------

namespace {
template <class Fn>
void ForEachActiveComponent(const std::vector<GameObject*>& objects, Fn fn) {
  // The list may grow while handlers run; objects they create do not receive this event.
  auto copy = objects;
  for (GameObject* go : copy) {
    if (!go || !go->activeInHierarchy()) continue;
    for (size_t i = 0; i < go->Components().size(); ++i) {
      Component* c = go->Components()[i].get();
      if (c->isActiveAndEnabled() && c->HasAwoken()) fn(c);
    }
  }
}
}  // namespace

void Engine::SendApplicationFocus(bool focused) {
  ForEachActiveComponent(allObjects, [&](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::SendApplicationPause(bool paused) {
  ForEachActiveComponent(allObjects, [&](Component* c) { c->OnApplicationPause(paused); });
}
void Engine::SendApplicationQuit() {
  ForEachActiveComponent(allObjects, [&](Component* c) { c->OnApplicationQuit(); });
}

// --- Routines --------------------------------------------------------------------------

namespace {
void Finish(RoutineState& r) {
  // A coroutine's frame cannot be destroyed while it is executing. A routine that stops itself is
  // only marked here, and Resume finishes it once it suspends.
  if (r.running) {
    r.stopRequested = true;
    return;
  }
  if (r.handle) {
    r.handle.destroy();
    r.handle = nullptr;
  }
  r.finished = true;
}

void Resume(RoutineState& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  if (r.stopRequested || r.handle.done()) {
    r.stopRequested = false;
    Finish(r);
  }
}

// A missing predicate, routine or operation counts as over, so an empty wait cannot hang. As an
// example of the tolerance, 0.1f is about 0.1000000015 as a double; without it, a wait checked at
// exactly 0.1 would last a frame longer.
bool WaitOver(RoutineState& r) {
  RoutineWait& w = r.wait();
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    // Waits are given in float seconds: allow for float rounding of the duration.
    case RoutineWait::Kind::GameTime: return Time::timeAsDouble() >= w.until - 1e-5;
    case RoutineWait::Kind::RealTime: return Time::realtimeSinceStartupAsDouble() >= w.until - 1e-5;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    case RoutineWait::Kind::Routine: return !w.other || w.other->finished;
    case RoutineWait::Kind::Operation: return !w.operation || w.operation->isDone();
  }
  return true;
}
}  // namespace

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->handle = routine.Release();
  state->owner = owner;
  if (owner) state->ownerLife = owner->LifeToken();
  state->handle.promise().state = state.get();
  // Listed before it first runs, so StopRoutines can find it even during that run.
  routines.push_back(state);
  Resume(*state);  // runs at once up to the first co_await
  return RoutineHandle(state);
}

void Engine::StopRoutine(const RoutineHandle& handle) {
  if (auto s = handle.State().lock()) Finish(*s);
}

// A null owner matches the routines started without one. Stopped entries stay listed until
// TickRoutines erases them.
void Engine::StopRoutines(const Component* owner) {
  for (auto& r : routines)
    if (r->owner == owner && !r->finished) Finish(*r);
}

size_t Engine::RunningRoutineCount() const {
  return static_cast<size_t>(std::count_if(routines.begin(), routines.end(), [](const auto& r) { return !r->finished; }));
}

void Engine::TickRoutines() {
  const size_t count = routines.size();  // routines started during the tick wait for the next one
  for (size_t i = 0; i < count; ++i) {
    RoutineState& r = *routines[i];
    if (r.finished) continue;
    // The life token must be tested first: once it has expired the owner pointer may no longer be
    // followed. An inactive object ends the routine, while the component's own enabled flag is not
    // consulted here.
    if (r.owner && (r.ownerLife.expired() || !r.owner->owner->activeInHierarchy() ||
                    r.owner->IsDestroying() || r.owner->owner->IsDestroying())) {
      Finish(r);
      continue;
    }
    if (WaitOver(r)) Resume(r);
  }
  std::erase_if(routines, [](const std::shared_ptr<RoutineState>& r) { return r->finished; });
}

}  // namespace engine
