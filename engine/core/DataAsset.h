// DataAsset: a record of tuning, catalogue or theme values loaded from
// assets/resources/<path>.json, written as {"type": "ClassName", "fields": {...}}.
//
//   class WorldList : public engine::DataAsset {
//    public:
//     ENGINE_DATA_ASSET(WorldList)
//     void Reflect(engine::FieldVisitor& v) override { v("worlds", worlds); }
//     std::vector<std::shared_ptr<WorldData>> worlds;   // other assets, by resource path
//   };
//   ENGINE_REGISTER_DATA_ASSET(WorldList)   // in the .cpp, at namespace scope
//
// The code reads data assets and never writes them back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace engine {

class DataAsset : public Asset {
 public:
  virtual void Reflect(FieldVisitor& /*visitor*/) {}
  // Class name, as registered; the "type" of its files.
  virtual const std::string& TypeName() const;
};

class DataAssetRegistry {
 public:
  using Factory = std::shared_ptr<DataAsset> (*)();
  static void Register(const std::string& typeName, Factory factory);
  // Null when no type of that name is registered.
  static std::shared_ptr<DataAsset> Create(const std::string& typeName);
  static bool Has(const std::string& typeName);
  static std::vector<std::string> Names();
};

namespace reflect_detail {
struct DataAssetRegistrar {
  DataAssetRegistrar(const std::string& name, DataAssetRegistry::Factory factory) {
    DataAssetRegistry::Register(name, factory);
  }
};
}  // namespace reflect_detail

}  // namespace engine

// In the class body of a data asset: the "type" name its files use (the class name).
#define ENGINE_DATA_ASSET(ClassName) \
  const std::string& TypeName() const override { return ::engine::TypeName<ClassName>(); }

// At namespace scope in the data asset's .cpp: makes the type loadable by name.
#define ENGINE_REGISTER_DATA_ASSET(ClassName)                                                                 \
  static const ::engine::reflect_detail::DataAssetRegistrar ENGINE_REFLECT_CONCAT(engineDataAssetRegistrar_, \
                                                                                  __LINE__)(                 \
      ::engine::TypeName<ClassName>(),                                                                      \
      []() -> std::shared_ptr<::engine::DataAsset> { return std::make_shared<ClassName>(); });
