// Scene: a set of root objects loaded together. The engine always holds a scene for the
// objects that survive scene loads ("DontDestroyOnLoad"); scene files load through SceneManager.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string sceneName, int sceneHandle) : sceneName(std::move(sceneName)), sceneHandle(sceneHandle) {}

  const std::string& name() const { return sceneName; }
  int handle() const { return sceneHandle; }
  bool isLoaded() const { return loaded; }
  void SetLoaded(bool value) { loaded = value; }
  // Where the scene came from (a file path), empty for scenes built in code.
  const std::string& path() const { return scenePath; }
  void SetPath(std::string value) { scenePath = std::move(value); }

  // Root objects in sibling order.
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots; }
  int rootCount() const { return static_cast<int>(roots.size()); }

 private:
  friend class Engine;
  friend class Transform;
  std::string sceneName;
  std::string scenePath;
  int sceneHandle;
  bool loaded = true;
  std::vector<GameObject*> roots;
};

}  // namespace engine
