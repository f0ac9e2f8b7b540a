// Resources: assets loaded by resource path from the resources folder (assets/resources by
// default). A path has no extension: "Datas/_List/Worlds" reads Datas/_List/Worlds.json;
// kinds with a loader of their own (textures, sounds, meshes) try that loader's extensions.
//
//   auto worlds = engine::Resources::Load<WorldList>("Datas/_List/Worlds");   // null on failure
//   auto request = engine::Resources::LoadAsync<Prefab>("Prefabs/JumpIcon");
//   co_await engine::WaitForOperation(request);   // then request->asset()
//
// Loads are cached by path: the same path answers the same shared_ptr until UnloadUnused or
// SetRoot drops it. Everything here runs on the main thread; asynchronous loads read and parse
// files on a worker and finish on the main thread at the start of a frame (assets a record
// references load then, synchronously). A missing file, malformed JSON or a field of the wrong
// type logs the file, the JSON pointer and the field, and the load answers null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Reflect.h"

namespace engine {

class ResourceRequestBase : public AsyncOperation {
 public:
  const std::string& path() const { return resourcePath; }
  // Null until done, and after a failed load.
  const std::shared_ptr<Asset>& untypedAsset() const { return loaded; }

 private:
  friend class Resources;
  std::string resourcePath;
  std::shared_ptr<Asset> loaded;
};

template <class T>
class ResourceRequest final : public ResourceRequestBase {
 public:
  // Valid once isDone(); null when the load failed (the log says why).
  std::shared_ptr<T> asset() const { return std::dynamic_pointer_cast<T>(untypedAsset()); }
};

class Resources {
 public:
  // The resources folder. Set by tests to their fixtures; drops the cache.
  static void SetRoot(const std::string& folder);
  // The folder in use: the one set, else assets/resources found from $BP_SOURCE_DIR, from
  // the executable's folder and its parents, or from the current folder.
  static const std::string& Root();
  // Another folder searched after the root for non-JSON kinds (generated sounds and sprites).
  // <build>/generated/resources beside the running binary is searched without being added.
  static void AddSearchRoot(const std::string& folder);
  // The folder above the resources folder (assets/), where scenes live.
  static std::string AssetsFolder();

  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(LoadAs(path, AssetKindOf<T>()));
  }
  // Completes at once when the asset is cached already.
  template <class T>
  static std::shared_ptr<ResourceRequest<T>> LoadAsync(const std::string& path) {
    auto request = std::make_shared<ResourceRequest<T>>();
    StartAsync(request, path, AssetKindOf<T>());
    return request;
  }
  // Every asset of type T in `folder` and below, sorted by path; other files are skipped.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> result;
    for (const std::string& path : List(folder))
      if (auto asset = std::dynamic_pointer_cast<T>(LoadAs(path, AssetKindOf<T>(), /*quiet=*/true)))
        result.push_back(std::move(asset));
    return result;
  }
  static bool Exists(const std::string& path);
  // Drops cached assets nobody else holds; answers how many.
  static int UnloadUnused();
  static void ClearCache();

  // A loader for a non-JSON kind: `load(file)` gets the full file name and answers the asset
  // or null (after logging why). Runs on the main thread. The first extension found wins.
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions,
                             std::function<std::shared_ptr<T>(const std::string& file)> load) {
    RegisterLoaderFor(typeid(T), std::move(extensions),
                      [load = std::move(load)](const std::string& file) -> std::shared_ptr<Asset> { return load(file); });
  }

  // --- Untyped forms (reflection, registries).
  static std::shared_ptr<Asset> LoadAs(const std::string& path, const AssetKind& kind, bool quiet = false);
  static void StartAsync(const std::shared_ptr<ResourceRequestBase>& request, const std::string& path,
                         const AssetKind& kind);
  using UntypedLoader = std::function<std::shared_ptr<Asset>(const std::string& file)>;
  static void RegisterLoaderFor(std::type_index type, std::vector<std::string> extensions, UntypedLoader load);
  // Resource paths (no extension) of the files in `folder` and below, sorted.
  static std::vector<std::string> List(const std::string& folder);
  // Builds an asset from the text of a JSON file: {"type", "fields"} is a data asset, {"root"}
  // an object template. Not cached. Null (logged) on malformed text and other errors.
  static std::shared_ptr<Asset> FromText(std::string_view text, const std::string& path, const std::string& file);
};

}  // namespace engine
