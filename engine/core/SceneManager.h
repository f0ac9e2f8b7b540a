// SceneManager: scene files at assets/scenes/<Name>.json, {"objects": [object forms]} (the form
// is described in Serialization.h), loaded by name.
//
//   SceneManager::LoadScene("Boot");                              // at start: the first scene
//   auto op = SceneManager::LoadSceneAsync("Desert");             // Single: replaces the world
//   co_await engine::WaitForOperation(op);
//
// Single mode replaces every loaded scene except the one of objects kept by
// DontDestroyOnLoad; Additive adds the scene beside them. A load creates every object of the
// file, runs every Awake, then (for the first scene of the run only) the engine's start-up
// hooks, then OnEnable of each active component. An asynchronous load creates a few objects
// per frame, held inactive, with progress rising to 0.9; it then waits for
// allowSceneActivation, and activates in one frame (progress 1, isDone). A scene that is
// missing or has errors is logged, fails (succeeded() false) and unloads nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

class SceneLoadOperation final : public AsyncOperation {
 public:
  const std::string& sceneName() const { return name; }
  // The loaded scene once done and succeeded, else null. Valid until that scene is unloaded.
  Scene* scene() const { return loadedScene; }

 private:
  friend class SceneManager;
  std::string name;
  Scene* loadedScene = nullptr;
};

class SceneManager {
 public:
  // The folder of scene files; by default assets/scenes beside the resources folder.
  static void SetScenesFolder(const std::string& folder);
  static std::string ScenesFolder();
  // A scene is named, never given by path: letters, digits, '_' and '-', at most 64 of them.
  // Loads of any other name are refused (logged), so no name reads outside the folder.
  static bool IsSceneName(std::string_view name);
  // The names of the scene files in the folder, sorted.
  static std::vector<std::string> SceneNames();
  // Objects an asynchronous load creates (or fills) per frame; at least 1.
  static void SetObjectsPerFrame(int count);
  static int ObjectsPerFrame();

  // Loads at once; the scene, or null (logged). The replaced scenes' objects are destroyed
  // on the spot, so call it outside the frame (the first scene, at start); inside a frame
  // (hooks, routines) use LoadSceneAsync.
  static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                            LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads on the next frame (OnDisable, OnDestroy of its objects). Fails for the scene of
  // kept objects and for scenes that are not loaded.
  static AsyncOperationPtr UnloadSceneAsync(Scene* scene);
  static AsyncOperationPtr UnloadSceneAsync(const std::string& name);

  static Scene* GetActiveScene();
  // New objects go to the active scene. False for null or the scene of kept objects.
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& name);
  // Loaded scenes, not counting the scene of kept objects.
  static int sceneCount();

  // Raised when a scene is loaded and active (after its OnEnables).
  static Event<Scene*, LoadSceneMode> sceneLoaded;
  // Raised as a scene goes, before its objects are destroyed; the pointer is valid only
  // during the call.
  static Event<Scene*> sceneUnloaded;
  // Raised with (previous, new) when the active scene changes through a load or SetActiveScene.
  static Event<Scene*, Scene*> activeSceneChanged;
};

}  // namespace engine
