/*
 * Turns a JSON template, or a live object written out as JSON, into a new tree of objects.
 * FromText parses and hands over to FromDocument, which answers a Prefab only once the tree under
 * "root" has passed validation, so later lookups of "root" rely on it being there. The Instantiate
 * overloads put the wanted pose into a Placement and lead to InstantiateForm, which creates the
 * whole tree, places its root and then fills the components.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/Json.h"
#include "engine/core/detail/Serialization.h"

namespace engine {

std::shared_ptr<Prefab> Prefab::FromDocument(detail::JsonDocument form, std::string file) {
  Json& document = form.json;
  if (!document.is_object() || !document.contains("root") || !document["root"].is_object()) {
    Log::Error(Str(file, ": an object template must be {\"root\": {object}}"));
    return nullptr;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "root")
      Log::Warning(Str(file, ": /", PointerStep(it.key()), ": an object template has no key '", it.key(),
                       "'; it is ignored"));
  ObjectTreeLoader check(document["root"], file, "/root");
  if (!check.Validate()) {
    Log::Error(Str(file, ": the object template has errors (above) and is not loaded"));
    return nullptr;
  }
  auto prefab = std::make_shared<Prefab>();
  // Moves the JSON out of `form`, so `document`, a reference into it, must not be used from here
  // on.
  prefab->document = std::make_shared<const detail::JsonDocument>(std::move(form));
  prefab->sourceFile = std::move(file);
  return prefab;
}

std::shared_ptr<Prefab> Prefab::FromText(std::string_view text, std::string file) {
  auto document = ParseJson(text, file);
  if (!document) return nullptr;
  return FromDocument({std::move(*document)}, std::move(file));
}

std::string Prefab::RootName() const {
  const Json& root = document->json["root"];
  if (auto name = root.find("name"); name != root.end() && name->is_string()) return name->get<std::string>();
  return "GameObject";
}

// A component that lacks "fields" or the key, or holds a number or an empty string there, is
// passed over and the search goes on to the next one.
std::string Prefab::RootComponentString(std::string_view field) const {
  const Json& root = document->json["root"];
  auto components = root.find("components");
  if (components == root.end() || !components->is_array()) return "";
  for (const Json& component : *components) {
    auto fields = component.find("fields");
    if (fields == component.end() || !fields->is_object()) continue;
    auto value = fields->find(std::string(field));
    if (value != fields->end() && value->is_string() && !value->get<std::string>().empty())
      return value->get<std::string>();
  }
  return "";
}

namespace {

// Where the copy's root goes. With the defaults nothing is overridden: the root keeps the
// placement the loader gave it.
struct Placement {
  bool world = false;
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  bool setScale = false;
  Vector3 scale = Vector3::one();
};

// Works in two passes, create then fill, so that when a field is filled every object of the tree
// already exists for a reference to point at, whatever their order in the form.
GameObject* InstantiateForm(const Json& form, const std::string& file, Transform* parent, const Placement& placement,
                            bool liveCopy) {
  if (!Engine::Current()) {
    Log::Error(Str("Instantiate: no running Engine to copy ", file, " into; construct engine::Engine first"));
    return nullptr;
  }
  Engine::CreationBatch batch;
  ObjectTreeLoader loader(form, file, liveCopy ? "" : "/root");
  while (!loader.AllCreated()) loader.CreateNext(parent);
  if (loader.Tops().empty()) return nullptr;
  GameObject* root = loader.Tops().front();
  if (placement.world) {
    root->transform()->SetPositionAndRotation(placement.position, placement.rotation);
  }
  if (placement.setScale) root->transform()->SetLocalScale(placement.scale);
  ObjectScope scope = ObjectScope::ForTemplate(root);
  // Only a form written from a live object may refer to objects outside its own tree; a template
  // may not.
  scope.allowInstanceRefs = liveCopy;
  while (loader.FillNext(scope)) {
  }
  return root;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return InstantiateForm(prefab.Document().json["root"], prefab.file(), parent, {}, false);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  Placement placement;
  placement.world = true;
  placement.position = position;
  placement.rotation = rotation;
  return InstantiateForm(prefab.Document().json["root"], prefab.file(), parent, placement, false);
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the template is null (did its load fail? see above)");
    return nullptr;
  }
  return Instantiate(*prefab, parent);
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the template is null (did its load fail? see above)");
    return nullptr;
  }
  return Instantiate(*prefab, position, rotation, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
  if (!original || original->IsDestroying()) {
    Log::Error("Instantiate: the object to copy is null or being destroyed");
    return nullptr;
  }
  Placement placement;
  // Without a parent the copy would lose the scale its original inherits, so the world scale
  // becomes its local scale: an original of scale 2 under a parent of scale 3 has lossyScale 6,
  // and the copy gets 6.
  if (!parent) {
    placement.world = true;
    placement.position = original->transform()->position();
    placement.rotation = original->transform()->rotation();
    placement.setScale = true;
    placement.scale = original->transform()->lossyScale();
  }
  return InstantiateForm(WriteObjectTree(original), Str("copy of '", original->name(), "'"), parent, placement, true);
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!original || original->IsDestroying()) {
    Log::Error("Instantiate: the object to copy is null or being destroyed");
    return nullptr;
  }
  Placement placement;
  placement.world = true;
  placement.position = position;
  placement.rotation = rotation;
  return InstantiateForm(WriteObjectTree(original), Str("copy of '", original->name(), "'"), parent, placement, true);
}

// Finds the counterpart by its rank among components of the same type name. With components A, B,
// B and the second B as `original`, nth becomes 1; in the copy the first B lowers it to 0 and the
// second B is returned.
Component* MatchingComponent(const GameObject* originalObject, const Component* original, const GameObject* copy) {
  if (!originalObject || !original || !copy) return nullptr;
  if (dynamic_cast<const Transform*>(original)) return copy->transform();
  int nth = 0;
  for (const auto& c : originalObject->Components()) {
    if (c.get() == original) break;
    if (c->TypeName() == original->TypeName()) ++nth;
  }
  for (const auto& c : copy->Components())
    if (c->TypeName() == original->TypeName() && nth-- == 0) return c.get();
  return nullptr;
}

}  // namespace engine
