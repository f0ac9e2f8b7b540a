/*
 * Keeps the tables that turn a type name into a new component or data asset, and the searches that
 * Ref fields use to pick a component on an object. Registration fills the tables; creation looks
 * the name up and answers null for an unknown one, which callers must handle.
 * ComponentRegistry::Create hands the new component to its owner, while Make leaves it detached.
 */
#include "engine/core/Reflect.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace reflect_detail {

// Takes a type name and an index only to fit RefKind::pick; transform() needs neither.
Component* PickTransform(GameObject* go, std::string_view /*typeName*/, int /*index*/) {
  return go ? go->transform() : nullptr;
}

// `index` counts from 0 over the components that pass both tests: with index 1 the first match
// raises `seen` to 1 and is passed over, and the second is returned. An index past the last match
// gives null.
Component* FindComponent(GameObject* go, std::string_view typeName, int index, bool (*accepts)(Object*)) {
  if (!go) return nullptr;
  int seen = 0;
  for (const auto& c : go->Components()) {
    if (!accepts(c.get())) continue;
    if (!typeName.empty() && c->TypeName() != typeName) continue;
    if (seen++ == index) return c.get();
  }
  return nullptr;
}

}  // namespace reflect_detail

namespace {
// Function-local statics: registrars in other libraries run before main in any order.
struct ComponentFactory {
  ComponentRegistry::Maker make;
  // Handed to AddComponent with every instance that Create makes, so the mask is given once, at
  // registration.
  uint8_t hooks;
};
std::map<std::string, ComponentFactory>& ComponentFactories() {
  static std::map<std::string, ComponentFactory> factories;
  return factories;
}
std::map<std::string, DataAssetRegistry::Factory>& DataAssetFactories() {
  static std::map<std::string, DataAssetRegistry::Factory> factories;
  return factories;
}
}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Maker maker, uint8_t hooks) {
  auto& factories = ComponentFactories();
  if (factories.count(typeName))
    Log::Warning(Str("ComponentRegistry: '", typeName, "' registered twice; the last registration wins"));
  factories[typeName] = {maker, hooks};
}

Component* ComponentRegistry::Create(const std::string& typeName, GameObject* owner) {
  auto& factories = ComponentFactories();
  auto it = factories.find(typeName);
  if (it == factories.end() || !owner) return nullptr;
  return owner->AddComponent(it->second.make(), it->second.hooks);
}

std::unique_ptr<Component> ComponentRegistry::Make(const std::string& typeName) {
  auto& factories = ComponentFactories();
  auto it = factories.find(typeName);
  if (it == factories.end()) return nullptr;
  return it->second.make();
}

bool ComponentRegistry::Has(const std::string& typeName) { return ComponentFactories().count(typeName) > 0; }

// The map keeps its keys in order, so the names come out sorted whatever the order of
// registration.
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : ComponentFactories()) names.push_back(name);
  return names;
}

// The name of data asset types that do not override this; static, so the returned reference stays
// valid.
const std::string& DataAsset::TypeName() const {
  static const std::string unnamed = "DataAsset";
  return unnamed;
}

void DataAssetRegistry::Register(const std::string& typeName, Factory factory) {
  auto& factories = DataAssetFactories();
  if (factories.count(typeName))
    Log::Warning(Str("DataAssetRegistry: '", typeName, "' registered twice; the last registration wins"));
  factories[typeName] = factory;
}

std::shared_ptr<DataAsset> DataAssetRegistry::Create(const std::string& typeName) {
  auto& factories = DataAssetFactories();
  auto it = factories.find(typeName);
  if (it == factories.end()) return nullptr;
  return it->second();
}

bool DataAssetRegistry::Has(const std::string& typeName) { return DataAssetFactories().count(typeName) > 0; }

std::vector<std::string> DataAssetRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : DataAssetFactories()) names.push_back(name);
  return names;
}

}  // namespace engine
