// GameObject: a named node of a scene with a Transform, a tag, a layer, an active flag and
// components. Objects are owned by the engine; keep Ref<GameObject> across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an active, empty object at the root of the active scene.
  // Needs a running Engine; the pointer stays valid until the object is destroyed.
  static GameObject* Create(std::string name = "GameObject");
  // Creates the object with the components of the given types, in that order.
  template <class... T>
  static GameObject* CreateWith(std::string name);

  Transform* transform() const { return transformComponent; }
  Scene* scene() const { return ownerScene; }

  bool activeSelf() const { return selfActive; }
  bool activeInHierarchy() const { return hierarchyActive; }
  // Activates or deactivates the object and, through activeInHierarchy, its children:
  // OnEnable / OnDisable run on every component whose state changes, and deactivation ends
  // the routines of every component below.
  void SetActive(bool value);

  const std::string& tag() const { return objectTag; }
  void SetTag(std::string value) { objectTag = std::move(value); }
  bool CompareTag(std::string_view value) const { return objectTag == value; }
  int layer() const { return objectLayer; }
  void SetLayer(int value);

  // Adds a component of type T, constructed with `args`. Awake (and OnEnable when the object
  // is active) runs at once, unless a creation batch is open (scene loads, template copies).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), HookMaskOf<T>());
    return raw;
  }
  // For type registries: adds an already constructed component with its hook mask.
  Component* AddComponent(std::unique_ptr<Component> component, uint8_t hooks);

  // The first component that is a T. Answers are kept per type and brought up to date when
  // a component is added or removed, so that a repeated lookup costs a short scan of
  // pointers; whether a component type is a T is worked out once per pair of types.
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(Lookup<T>().first);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    const ComponentLookup& found = Lookup<T>();
    if (found.count <= 1) return found.first ? std::vector<T*>{static_cast<T*>(found.first)} : std::vector<T*>{};
    std::vector<T*> result;
    for (const auto& c : components)
      if (T* t = As<T>(c.get())) result.push_back(t);
    return result;
  }
  // `c` as a T, or null. For a component type T the answer for each concrete type is kept,
  // so RTTI runs once per pair of types, not on every lookup.
  template <class T>
  static T* As(Component* c);
  // Grows whenever any object gains or loses a component: caches of what is found by type
  // across objects (an interface element's parent rectangle) compare it with the last seen.
  static uint64_t ComponentsVersion() { return componentsCounter; }
  // Self first, then children depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // Active objects only. A name with '/' is a path from a root object.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  ~GameObject() override;

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  GameObject();
  void Attach(std::unique_ptr<Component> component, uint8_t hooks);
  static const std::vector<GameObject*>& AllObjects();

  // What a lookup by type found: the first match (as a T*, type-erased) and how many match,
  // with the test that keeps it up to date as components come and go.
  struct ComponentLookup {
    const void* type;
    void* (*cast)(Component*);
    void* first;
    size_t count;
  };
  template <class T>
  static void* CastTo(Component* c) {
    return static_cast<void*>(As<T>(c));
  }
  template <class T>
  const ComponentLookup& Lookup() const {
    const void* type = TypeKey<T>();
    for (const ComponentLookup& l : lookups)
      if (l.type == type) return l;
    ComponentLookup found{type, &CastTo<T>, nullptr, 0};
    for (const auto& c : components)
      if (T* t = As<T>(c.get())) {
        if (!found.first) found.first = static_cast<void*>(t);
        ++found.count;
      }
    return lookups.emplace_back(found);
  }
  // `c` was added last: it counts for every kept lookup it matches (and is their first when
  // none matched before).
  void ComponentAdded(Component* c) {
    ++componentsCounter;
    for (ComponentLookup& l : lookups)
      if (void* t = l.cast(c)) {
        if (!l.first) l.first = t;
        ++l.count;
      }
  }
  // `c` is about to go (still alive): the lookups it matched are made again when asked.
  void ComponentRemoving(Component* c) {
    ++componentsCounter;
    std::erase_if(lookups, [c](const ComponentLookup& l) { return l.cast(c) != nullptr; });
  }
  static inline uint64_t componentsCounter = 1;

  Transform* transformComponent = nullptr;
  Scene* ownerScene = nullptr;
  size_t engineSlot = 0;  // index in the engine's list of every object
  std::vector<std::unique_ptr<Component>> components;
  mutable std::vector<ComponentLookup> lookups;
  std::string objectTag = "Untagged";
  int objectLayer = 0;
  bool selfActive = true;
  bool hierarchyActive = true;
};

// Destroys an object (a GameObject with its children, or one component) at the end of the
// frame, or after `delay` seconds of game time. OnDisable and OnDestroy run then.
void Destroy(Object* object, float delay = 0);
template <class T>
void Destroy(const Ref<T>& object, float delay = 0) {
  Destroy(static_cast<Object*>(object.get()), delay);
}
// Destroys at once; for tools and tests, never from inside a hook of the same object.
void DestroyImmediate(Object* object);
// Keeps the object's root across scene loads.
void DontDestroyOnLoad(GameObject* object);
inline void DontDestroyOnLoad(Component* component) {
  if (component) DontDestroyOnLoad(component->gameObject());
}

// ---------------------------------------------------------------------------------------

template <class... T>
GameObject* GameObject::CreateWith(std::string name) {
  GameObject* go = Create(std::move(name));
  (go->AddComponent<T>(), ...);
  return go;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !hierarchyActive) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : transformComponent->Children())
    if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> result;
  if (!includeInactive && !hierarchyActive) return result;
  for (T* own : GetComponents<T>()) result.push_back(own);
  for (Transform* child : transformComponent->Children()) {
    auto more = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
    result.insert(result.end(), more.begin(), more.end());
  }
  return result;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transformComponent; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (!includeInactive && !go->hierarchyActive) continue;
    if (T* found = go->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> result;
  for (const Transform* t = transformComponent; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (!includeInactive && !go->hierarchyActive) continue;
    for (T* found : go->GetComponents<T>()) result.push_back(found);
  }
  return result;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  for (GameObject* go : AllObjects()) {
    if (!go || go->IsDestroying() || (!includeInactive && !go->hierarchyActive)) continue;
    if (T* found = go->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> result;
  for (GameObject* go : AllObjects()) {
    if (!go || go->IsDestroying() || (!includeInactive && !go->hierarchyActive)) continue;
    for (T* found : go->GetComponents<T>()) result.push_back(found);
  }
  return result;
}

template <class T>
T* GameObject::As(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    // Keyed by the concrete type's RTTI record: its address, never its name.
    static std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* concrete = &typeid(*c);
    auto it = known.find(concrete);
    if (it == known.end()) it = known.emplace(concrete, dynamic_cast<T*>(c) != nullptr).first;
    return it->second ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);  // an interface: a cross cast
  }
}

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return owner->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
