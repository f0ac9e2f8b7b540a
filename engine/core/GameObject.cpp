/*
 * Creates game objects and passes their life cycle on to the current Engine, which owns them,
 * holds the list the searches walk and carries out destruction. Create registers an object before
 * giving it its Transform, and components join through Attach, which updates the object's kept
 * lookups before the engine hears of them. Without a running Engine, Create returns null, searches
 * find nothing and destroy requests are ignored.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error(Str("GameObject: cannot create '", name, "' without a running Engine; construct engine::Engine first"));
    return nullptr;
  }
  auto object = std::unique_ptr<GameObject>(new GameObject());
  GameObject* raw = object.get();
  raw->SetName(std::move(name));
  // The engine takes ownership here; `raw` is taken beforehand because `object` is empty after the
  // move.
  engine->Register(raw, std::move(object));
  auto transform = std::make_unique<Transform>();
  // Set before Attach, so that transform() already answers when the engine is told of the
  // component.
  raw->transformComponent = transform.get();
  raw->Attach(std::move(transform), kHookNone);
  return raw;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, uint8_t hooks) {
  Component* raw = component.get();
  Attach(std::move(component), hooks);
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
  Component* raw = component.get();
  raw->owner = this;
  raw->hooks = hooks;
  components.push_back(std::move(component));
  // Must come before the engine call, which may run Awake at once: a GetComponent made there has
  // to find the new component.
  ComponentAdded(raw);
  Engine* engine = Engine::Current();
  engine->OnComponentAttached(raw, hooks);
}

void GameObject::SetActive(bool value) {
  if (selfActive == value) return;
  selfActive = value;
  Engine* engine = Engine::Current();
  Transform* parent = transformComponent->parent();
  bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
  // Under an inactive parent only the object's own flag changes. It was inactive in the hierarchy
  // before and stays so, hence no tree is switched and no hook is due.
  if (!parentActive || !engine) return;
  if (value)
    engine->ActivateTree(this);
  else
    engine->DeactivateTree(this);
}

void GameObject::SetLayer(int value) {
  if (value < 0 || value > 31) {
    Log::Error(Str("GameObject: layer ", value, " of '", name(), "' is out of range; layers are 0 to 31"));
    return;
  }
  objectLayer = value;
}

const std::vector<GameObject*>& GameObject::AllObjects() {
  // Static because a reference is returned: it must outlive the call when there is no Engine.
  static const std::vector<GameObject*> none;
  Engine* engine = Engine::Current();
  return engine ? engine->AllObjects() : none;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    // "UI/Panel/Title" looks for a root named "UI" and hands "Panel/Title" to its Transform. Roots
    // may share a name, so the loop goes on to the next one when the path is missing or its target
    // inactive.
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* go : AllObjects()) {
      if (!go || go->IsDestroying() || go->transform()->parent() || go->name() != rootName) continue;
      Transform* found = go->transform()->Find(nameOrPath.substr(slash + 1));
      if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
    }
    return nullptr;
  }
  for (GameObject* go : AllObjects())
    if (go && !go->IsDestroying() && go->activeInHierarchy() && go->name() == nameOrPath) return go;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : AllObjects())
    if (go && !go->IsDestroying() && go->activeInHierarchy() && go->CompareTag(tag)) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> result;
  for (GameObject* go : AllObjects())
    if (go && !go->IsDestroying() && go->activeInHierarchy() && go->CompareTag(tag)) result.push_back(go);
  return result;
}

void Destroy(Object* object, float delay) {
  if (!object) return;
  if (Engine* engine = Engine::Current()) engine->QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  if (Engine* engine = Engine::Current()) engine->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
  Engine* engine = Engine::Current();
  if (!object || !engine) return;
  GameObject* root = object->transform()->root()->gameObject();
  if (root != object)
    Log::Warning(Str("DontDestroyOnLoad: '", object->name(), "' is not a root object; its root '", root->name(),
                     "' is kept instead"));
  // Runs for a child too, after the warning, and always moves the root.
  engine->MoveToScene(root, engine->DontDestroyScene());
}

}  // namespace engine
