// Prefab: an object template loaded from assets/resources/<path>.json as {"root": {object}}
// (the object form is described in detail/Serialization.h), and Instantiate, which copies a
// template or a live object.
//
//   auto icon = engine::Resources::Load<engine::Prefab>("Prefabs/JumpIcon");
//   GameObject* copy = engine::Instantiate(icon, canvas->transform());
//   Coin* coin = engine::Instantiate<Coin>(*coinPrefab, position, rotation);
//
// A copy is made inside one creation batch: every component's fields are filled and every
// Awake runs before any OnEnable. References inside the template or original point into the
// copy; references from a live original to objects outside it keep their targets. Names are
// copied unchanged (pools find copies by their template's name).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
struct JsonDocument;  // detail/Json.h
}

class Prefab final : public Asset {
 public:
  // Checks a template document (structure, component types, field types); null after
  // logging every problem. `file` names it in messages.
  static std::shared_ptr<Prefab> FromDocument(detail::JsonDocument document, std::string file);
  // Parses `text` first (malformed text is logged and answers null).
  static std::shared_ptr<Prefab> FromText(std::string_view text, std::string file);

  // The whole document ({"root": {object}}), for the engine's loaders.
  const detail::JsonDocument& Document() const { return *document; }
  const std::string& file() const { return sourceFile; }

  // The root's name, "GameObject" when it has none.
  std::string RootName() const;
  // The first non-empty string that a component of the root gives `field`, else "".
  std::string RootComponentString(std::string_view field) const;

 private:
  std::shared_ptr<const detail::JsonDocument> document;
  std::string sourceFile;
};

// The copy's root, or null (logged) without an Engine or template. With a parent the
// template's placement is local to it; position and rotation are world values.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies a live object with its children. Without a parent the copy takes the original's
// world placement; with one, the original's local placement under that parent.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// The copy's counterpart of `original` (a component of `originalObject`), or null.
Component* MatchingComponent(const GameObject* originalObject, const Component* original, const GameObject* copy);

// Copies the object of a component and answers the copy's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent = nullptr) {
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject(), parent);
  return copy ? dynamic_cast<T*>(MatchingComponent(original->gameObject(), original, copy)) : nullptr;
}
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject(), position, rotation, parent);
  return copy ? dynamic_cast<T*>(MatchingComponent(original->gameObject(), original, copy)) : nullptr;
}

// Copies a template and answers the first T on the copy's root (null, logged, when it has none).
template <class T>
T* RootComponentOfCopy(const Prefab& prefab, GameObject* copy) {
  if (!copy) return nullptr;
  T* found = copy->GetComponent<T>();
  if (!found)
    Log::Error(Str("Instantiate: template '", prefab.resourcePath(), "' has no ", ::engine::TypeName<T>(),
                   " on its root; the copy is made without answering one"));
  return found;
}
template <class T>
T* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
  return RootComponentOfCopy<T>(prefab, Instantiate(prefab, parent));
}
template <class T>
T* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
  return RootComponentOfCopy<T>(prefab, Instantiate(prefab, position, rotation, parent));
}
template <class T>
T* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr) {
  return prefab ? Instantiate<T>(*prefab, parent) : nullptr;
}

}  // namespace engine
