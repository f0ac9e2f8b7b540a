/*
 * Turns a scene name into a JSON file, checks it and builds its objects into a new Scene, either
 * at once or a few steps per frame. Both kinds of load share SceneBuild: Prepare() validates the
 * document, CreateScene() makes an empty scene marked not loaded, and StepOnce() runs until it
 * returns false. The synchronous load does this in one call; the asynchronous one is a job that
 * goes from reading through building to waiting for activation. Between frames a scene is tracked
 * by its handle, because its pointer may have died meanwhile.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>

#include "engine/core/AsyncJobs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/Json.h"
#include "engine/core/detail/Serialization.h"

namespace fs = std::filesystem;

namespace engine {

Event<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene*> SceneManager::sceneUnloaded;
Event<Scene*, Scene*> SceneManager::activeSceneChanged;

namespace {

std::string scenesFolder;
int objectsPerFrame = 8;

// The result reads in reverse: true means the name was refused and logged, so callers stop.
bool RefusedName(const std::string& name) {
  if (SceneManager::IsSceneName(name)) return false;
  Log::Error(Str("SceneManager: '", name, "' is not a scene name (letters, digits, '_' and '-'); nothing is loaded"));
  return true;
}

std::string SceneFile(const std::string& name) {
  return (fs::path(SceneManager::ScenesFolder()) / (name + ".json")).string();
}

// Checks the document of a scene; the objects' JSON array or null after logging.
const Json* SceneObjects(const Json& document, const std::string& file) {
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    Log::Error(Str(file, ": a scene must be {\"objects\": [objects]}"));
    return nullptr;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects")
      Log::Warning(Str(file, ": /", PointerStep(it.key()), ": a scene has no key '", it.key(), "'; it is ignored"));
  // Points into `document`, so the result lives no longer than that document.
  return &document["objects"];
}

void SwitchActive(Engine* engine, Scene* scene) {
  Scene* previous = engine->ActiveScene();
  // Choosing the scene that is already active raises no event. Otherwise the engine is switched
  // first, so handlers of activeSceneChanged already see the new scene as active.
  if (previous == scene) return;
  engine->SetActiveScene(scene);
  SceneManager::activeSceneChanged(previous, scene);
}

// Single mode: every loaded scene but `keep` and the one of kept objects goes. Scenes of
// loads still in progress stay (their loads own them).
void UnloadOthers(Engine* engine, Scene* keep) {
  // The scenes to drop are collected first because UnloadScene() changes the list that
  // engine->Scenes() walks.
  std::vector<Scene*> doomed;
  for (const auto& s : engine->Scenes())
    if (s.get() != keep && s.get() != engine->DontDestroyScene() && s->isLoaded()) doomed.push_back(s.get());
  // The kept scene becomes active before the others go, so objects created while those are torn
  // down land in a scene that stays.
  if (keep) SwitchActive(engine, keep);
  for (Scene* s : doomed) {
    SceneManager::sceneUnloaded(s);
    engine->UnloadScene(s);
  }
}

// What a load reads on a worker: the file's text, parsed.
struct ParsedScene {
  std::optional<Json> document;
  std::string error;
};

// The part of a load shared by the synchronous and asynchronous forms, after parsing.
struct SceneBuild {
  // The loader keeps pointers into this document, so it must not be replaced or moved once
  // Prepare() has run.
  Json document;
  std::string name;
  std::string file;
  LoadSceneMode mode;
  std::unique_ptr<ObjectTreeLoader> loader;
  Scene* scene = nullptr;
  int sceneHandle = -1;

  bool Prepare(bool hold) {
    const Json* objects = SceneObjects(document, file);
    if (!objects) return false;
    loader = std::make_unique<ObjectTreeLoader>(*objects, file, "/objects");
    if (!loader->Validate()) {
      Log::Error(Str("SceneManager: scene '", name, "' has errors (above) and is not loaded"));
      return false;
    }
    // With `hold` set, root objects are created inactive whatever the file says. The asynchronous
    // load uses this to keep hooks from running during the frames of building.
    loader->holdTopsInactive = hold;
    return true;
  }

  Scene* LiveScene() const {
    // A null result means that the scene was unloaded after CreateScene(), or that the engine is
    // gone; `scene` must not be used then.
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (const auto& s : engine->Scenes())
      if (s->handle() == sceneHandle) return s.get();
    return nullptr;
  }

  void CreateScene(Engine* engine) {
    scene = engine->CreateScene(name);
    scene->SetPath(file);
    // While this is false, sceneCount() does not count the scene, SetActiveScene() refuses it and
    // UnloadOthers() passes it over.
    scene->SetLoaded(false);
    sceneHandle = scene->handle();
  }

  // One step of creation or field filling; false when nothing is left.
  bool StepOnce() {
    if (!loader->AllCreated()) {
      GameObject* go = loader->CreateNext(nullptr);
      if (go && !go->transform()->parent()) Engine::Current()->MoveToScene(go, scene);
      return true;
    }
    // Filling starts once the last object exists, so a field may refer to an object that comes
    // later in the file. The scope is built a single time, when the list of roots is complete.
    if (!scope) scope = ObjectScope::ForRoots(loader->Tops());
    return loader->FillNext(*scope);
  }
  // An estimate: a component without "fields" needs no filling step, so a build can end before
  // this count is reached.
  size_t TotalSteps() const { return loader->ObjectCount() + loader->ComponentCount(); }

  std::optional<ObjectScope> scope;
};

}  // namespace

void SceneManager::SetScenesFolder(const std::string& folder) { scenesFolder = folder; }

bool SceneManager::IsSceneName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  // Dots and slashes are not in the set, so "../Boot" is refused while "Level_01" passes.
  // Comparing plain ranges keeps the result independent of the locale.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::vector<std::string> SceneManager::SceneNames() {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code given, a missing folder yields an empty list instead of an exception.
  // Names that LoadScene() would refuse are left out, such as "my level.json" with its space.
  for (const auto& entry : fs::directory_iterator(ScenesFolder(), error)) {
    const fs::path& file = entry.path();
    if (file.extension() == ".json" && IsSceneName(file.stem().string())) names.push_back(file.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SceneManager::ScenesFolder() {
  if (!scenesFolder.empty()) return scenesFolder;
  return (fs::path(Resources::AssetsFolder()) / "scenes").string();
}

// With a count of 0 the building phase would run no step and the load would never finish, hence
// the floor of 1.
void SceneManager::SetObjectsPerFrame(int count) { objectsPerFrame = count < 1 ? 1 : count; }
int SceneManager::ObjectsPerFrame() { return objectsPerFrame; }

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (RefusedName(name)) return nullptr;
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error(Str("SceneManager: cannot load scene '", name, "' without a running Engine"));
    return nullptr;
  }
  SceneBuild build;
  build.name = name;
  build.file = SceneFile(name);
  build.mode = mode;
  std::string error;
  auto document = ReadJsonFile(build.file, &error);
  if (!document) {
    Log::Error(Str("SceneManager: scene '", name, "' could not be loaded: ", error));
    return nullptr;
  }
  build.document = std::move(*document);
  // Reading, parsing and validation come before anything is created or unloaded, so a bad file
  // leaves the present scenes as they were.
  if (!build.Prepare(false)) return nullptr;

  const bool first = !engine->StartupHooksRan();
  build.CreateScene(engine);
  Scene* scene = build.scene;
  // The old scenes go before the new one's Awake, as they would after an asynchronous load.
  if (mode == LoadSceneMode::Single) UnloadOthers(engine, scene);
  {
    Engine::CreationBatch batch(first);
    while (build.StepOnce()) {
    }
  }
  scene->SetLoaded(true);
  sceneLoaded(scene, mode);
  return scene;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->name = name;
  if (RefusedName(name)) {
    op->Complete(false);
    return op;
  }
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error(Str("SceneManager: cannot load scene '", name, "' without a running Engine"));
    op->Complete(false);
    return op;
  }
  auto build = std::make_shared<SceneBuild>();
  build->name = name;
  build->file = SceneFile(name);
  build->mode = mode;
  const std::string file = build->file;
  auto reading = std::make_shared<std::future<ParsedScene>>(std::async(std::launch::async, [file] {
    ParsedScene parsed;
    parsed.document = ReadJsonFile(file, &parsed.error);
    return parsed;
  }));
  enum class Phase { Reading, Building, Waiting };
  auto phase = std::make_shared<Phase>(Phase::Reading);
  auto done = std::make_shared<size_t>(0);

  auto fail = [op, build]() {
    if (Scene* s = build->LiveScene()) {
      if (Engine* e = Engine::Current()) e->UnloadScene(s);
    }
    op->Complete(false);
    return true;
  };

  AsyncJobs::Add([op, build, reading, phase, done, fail]() -> bool {
    Engine* engine = Engine::Current();
    if (*phase == Phase::Reading) {
      if (reading->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (!AsyncJobs::Deterministic()) return false;
        // In deterministic runs the job waits for the file, so the frame in which building starts
        // does not depend on disk speed.
        reading->wait();
      }
      ParsedScene parsed = reading->get();
      if (!parsed.document) {
        Log::Error(Str("SceneManager: scene '", build->name, "' could not be loaded: ", parsed.error));
        return fail();
      }
      build->document = std::move(*parsed.document);
      if (!build->Prepare(true)) return fail();
      build->CreateScene(engine);
      *phase = Phase::Building;
      op->SetProgress(0.05f);
      return false;
    }
    if (*phase == Phase::Building) {
      // Looked up again on each frame, because game code may have unloaded the scene between two
      // calls.
      if (!build->LiveScene()) {
        Log::Error(Str("SceneManager: scene '", build->name, "' was unloaded while it loaded"));
        op->Complete(false);
        return true;
      }
      bool more = true;
      for (int i = 0; i < objectsPerFrame && more; ++i) {
        more = build->StepOnce();
        ++*done;
      }
      const size_t total = build->TotalSteps() > 0 ? build->TotalSteps() : 1;
      if (more) {
        // With 10 objects and 6 components the total is 16; after a first frame of 8 steps
        // progress is 0.05 + 0.85 * 8 / 16 = 0.475. The cap of 0.89 keeps it below the 0.9 that
        // marks the end of building.
        float p = 0.05f + 0.85f * static_cast<float>(*done) / static_cast<float>(total);
        op->SetProgress(p < 0.89f ? p : 0.89f);
        return false;
      }
      op->SetProgress(0.9f);
      *phase = Phase::Waiting;
      return false;
    }
    // Waiting for activation.
    if (!op->allowSceneActivation) return false;
    Scene* scene = build->LiveScene();
    if (!scene) {
      Log::Error(Str("SceneManager: scene '", build->name, "' was unloaded while it loaded"));
      op->Complete(false);
      return true;
    }
    const bool first = !engine->StartupHooksRan();
    if (build->mode == LoadSceneMode::Single) UnloadOthers(engine, scene);
    {
      Engine::CreationBatch batch(first);
      // The loader appends to both lists together, so index i means the same root in each. Roots
      // that the file declares inactive stay inactive.
      const auto& tops = build->loader->Tops();
      const auto& wanted = build->loader->TopsActive();
      for (size_t i = 0; i < tops.size(); ++i)
        if (tops[i] && wanted[i]) tops[i]->SetActive(true);
    }
    scene->SetLoaded(true);
    op->loadedScene = scene;
    sceneLoaded(scene, build->mode);
    op->Complete(true);
    return true;
  });
  return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<AsyncOperation>();
  Engine* engine = Engine::Current();
  if (!engine || !scene || scene == engine->DontDestroyScene()) {
    Log::Error("SceneManager: UnloadSceneAsync needs a loaded scene other than the one of kept objects");
    op->Complete(false);
    return op;
  }
  // The job runs later, when the pointer may be dead, so it keeps the handle to find the scene and
  // the name for the warning.
  const int handle = scene->handle();
  const std::string name = scene->name();
  AsyncJobs::Add([op, handle, name]() {
    Engine* e = Engine::Current();
    Scene* target = nullptr;
    if (e)
      for (const auto& s : e->Scenes())
        if (s->handle() == handle) target = s.get();
    if (!target) {
      Log::Warning(Str("SceneManager: scene '", name, "' was already unloaded"));
      op->Complete(false);
      return true;
    }
    Scene* previous = e->ActiveScene();
    sceneUnloaded(target);
    e->UnloadScene(target);
    if (previous == target) activeSceneChanged(previous, e->ActiveScene());
    op->Complete(true);
    return true;
  });
  return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
  // The name is resolved now and the job then follows that scene's handle, so a scene loaded later
  // under the same name is not touched.
  Scene* scene = GetSceneByName(name);
  if (!scene) {
    Log::Error(Str("SceneManager: no loaded scene named '", name, "' to unload"));
    auto op = std::make_shared<AsyncOperation>();
    op->Complete(false);
    return op;
  }
  return UnloadSceneAsync(scene);
}

Scene* SceneManager::GetActiveScene() {
  Engine* engine = Engine::Current();
  return engine ? engine->ActiveScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  Engine* engine = Engine::Current();
  if (!engine || !scene || scene == engine->DontDestroyScene() || !scene->isLoaded()) return false;
  SwitchActive(engine, scene);
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSceneByName(name) : nullptr;
}

int SceneManager::sceneCount() {
  Engine* engine = Engine::Current();
  if (!engine) return 0;
  int n = 0;
  for (const auto& s : engine->Scenes())
    if (s.get() != engine->DontDestroyScene() && s->isLoaded()) ++n;
  return n;
}

}  // namespace engine
