/*
 * Turns resource paths into shared assets and caches them by path. A request is normalised, then
 * answered from the cache, by the loader registered for its kind, or from a JSON file, and a kind
 * check decides whether the caller gets the asset or null. JSON loads, synchronous or not, end in
 * the same finishing function; an asynchronous one differs in that a worker reads and parses the
 * file first. All of it shares one state object without locks, which therefore belongs to the main
 * thread.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <optional>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/AsyncJobs.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/detail/Json.h"
#include "engine/core/detail/Serialization.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct Loader {
  std::vector<std::string> extensions;
  Resources::UntypedLoader load;
};

struct State {
  std::string root;
  bool rootSet = false;
  // Folders of generated files (sounds, sprites) searched after the root for non-JSON kinds.
  std::vector<std::string> extraRoots;
  bool extraRootsFound = false;
  std::map<std::string, std::shared_ptr<Asset>> cache;
  std::unordered_map<std::type_index, Loader> loaders;
  std::set<std::string> loading;  // JSON assets whose fields are being read (cycle guard)
};

// Built on the first call, so a loader registered from another file's static initializer finds the
// state ready.
State& S() {
  static State state;
  return state;
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Tries BP_SOURCE_DIR, then the executable's folder and its parents, then the current folder and
// its parents. An executable in /repo/build/bin tests /repo/build/bin/assets/resources, then
// /repo/build/assets/resources, then /repo/assets/resources.
std::string FindDefaultRoot() {
  const fs::path tail = fs::path("assets") / "resources";
  if (const char* env = std::getenv("BP_SOURCE_DIR"); env && *env && IsFolder(fs::path(env) / tail))
    return (fs::path(env) / tail).string();
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (IsFolder(dir / tail)) return (dir / tail).string();
      // The parent of / is / itself, so without this the climb would never end.
      if (dir == dir.parent_path()) break;
    }
  // Runs from a build folder inside the repository, or from the repository itself.
  for (fs::path dir = fs::current_path(ec); !ec && !dir.empty(); dir = dir.parent_path()) {
    if (IsFolder(dir / tail)) return (dir / tail).string();
    if (dir == dir.parent_path()) break;
  }
  return tail.string();
}

// The build writes generated resources to <build>/generated/resources, beside the binaries.
std::vector<std::string>& ExtraRoots() {
  State& s = S();
  if (!s.extraRootsFound) {
    // Set before the search, so a run without a generated folder climbs the tree just once.
    s.extraRootsFound = true;
    const fs::path tail = fs::path("generated") / "resources";
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
      for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (IsFolder(dir / tail)) {
          s.extraRoots.push_back((dir / tail).string());
          break;
        }
        if (dir == dir.parent_path()) break;
      }
  }
  return s.extraRoots;
}

// The file of `path + ext` under the root, else under a generated-resources folder.
std::optional<fs::path> FindFile(const std::string& path, const std::string& ext) {
  fs::path file = fs::path(Resources::Root()) / (path + ext);
  if (IsFile(file)) return file;
  for (const std::string& extra : ExtraRoots())
    if (IsFile(fs::path(extra) / (path + ext))) return fs::path(extra) / (path + ext);
  return std::nullopt;
}

// Gives each asset one cache key: "/Datas/Worlds.json" loses its slash, then the last 5 of the
// remaining 17 characters, leaving "Datas/Worlds". Extensions other than .json stay.
std::string Normalize(std::string path) {
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
  return path;
}

std::string JsonFile(const std::string& path) { return (fs::path(Resources::Root()) / (path + ".json")).string(); }

// Null means the kind has no loader of its own and is read from JSON.
const Loader* LoaderFor(const AssetKind& kind) {
  auto& loaders = S().loaders;
  auto it = loaders.find(kind.type);
  return it == loaders.end() ? nullptr : &it->second;
}

// The cache is keyed by path alone, so a hit may be of another kind than the one asked for. Here
// quiet silences only this mismatch, which is how LoadAll skips other kinds; a missing file is
// still logged.
std::shared_ptr<Asset> Checked(std::shared_ptr<Asset> asset, const std::string& path, const AssetKind& kind,
                               bool quiet) {
  if (!asset) return nullptr;
  if (kind.accepts && !kind.accepts(asset.get())) {
    if (!quiet) {
      std::string actual = "another kind of asset";
      if (auto* data = dynamic_cast<DataAsset*>(asset.get())) actual = Str("a ", data->TypeName());
      if (dynamic_cast<Prefab*>(asset.get())) actual = "an object template";
      Log::Error(Str("Resources: '", path, "' is ", actual, ", not a ", kind.typeName));
    }
    return nullptr;
  }
  return asset;
}

void Remember(const std::shared_ptr<Asset>& asset, const std::string& path) {
  asset->SetResourcePath(path);
  // A name the loader already gave is kept; otherwise "Prefabs/JumpIcon" gives "JumpIcon".
  if (asset->name().empty()) asset->SetName(fs::path(path).filename().string());
  S().cache[path] = asset;
}

// Extensions outrank folders: with {".png", ".jpg"}, a generated .png is taken before a .jpg under
// the root.
std::shared_ptr<Asset> LoadWithLoader(const Loader& loader, const std::string& path, const AssetKind& kind) {
  for (const std::string& ext : loader.extensions) {
    std::optional<fs::path> found = FindFile(path, ext);
    if (!found) continue;
    const fs::path& file = *found;
    auto asset = loader.load(file.string());
    // The first file found decides: when it fails to load, later extensions are not tried. Nothing
    // is cached, so the next request reads the file again.
    if (!asset) {
      Log::Error(Str("Resources: ", file.string(), " could not be loaded as a ", kind.typeName));
      return nullptr;
    }
    Remember(asset, path);
    return asset;
  }
  std::string tried;
  for (const std::string& ext : loader.extensions) tried += (tried.empty() ? "" : ", ") + ext;
  Log::Error(Str("Resources: no ", kind.typeName, " at '", path, "' (looked for ", tried, " under ", Resources::Root(),
                 ")"));
  return nullptr;
}

// Builds an asset from a parsed JSON file: {"type", "fields"} is a data asset, {"root"} an
// object template. Null (logged) on errors.
std::shared_ptr<Asset> AssetFromJson(const Json& document, const std::string& path, const std::string& file) {
  if (document.is_object() && document.contains("root")) {
    auto prefab = Prefab::FromDocument({document}, file);
    if (prefab) prefab->SetName(fs::path(path).filename().string());
    return prefab;
  }
  if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
    Log::Error(Str(file, ": not an asset; a data asset is {\"type\": \"ClassName\", \"fields\": {...}} and an ",
                   "object template {\"root\": {...}}"));
    return nullptr;
  }
  const std::string type = document["type"].get<std::string>();
  auto data = DataAssetRegistry::Create(type);
  if (!data) {
    Log::Error(Str(file, ": /type: unknown data asset type '", type, "'; register it with ENGINE_REGISTER_DATA_ASSET(",
                   type, ") and link its library"));
    return nullptr;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "type" && it.key() != "fields")
      Log::Warning(Str(file, ": /", PointerStep(it.key()), ": a data asset has no key '", it.key(), "'; it is ignored"));
  // Name and path before the fields: records that reference each other report the right file.
  data->SetName(fs::path(path).filename().string());
  data->SetResourcePath(path);
  if (auto fields = document.find("fields"); fields != document.end()) {
    JsonFieldReader reader(*fields, file, "/fields", Str("data asset ", type));
    reader.Read(*data);
    // A single field error drops the whole asset, so no half-read record reaches the cache.
    if (reader.errors() > 0) {
      Log::Error(Str(file, ": the data asset has ", reader.errors(), " error(s) (above) and is not loaded"));
      return nullptr;
    }
  }
  return data;
}

// Completes a JSON asset on the main thread, from a document parsed anywhere.
std::shared_ptr<Asset> FinishJson(const std::optional<Json>& document, const std::string& error,
                                  const std::string& path, const AssetKind& kind, bool quiet) {
  // Looked up again because another load may have finished this path while the worker was parsing.
  // Two asynchronous requests for one path can both parse it, but once the first succeeds the
  // second finds its asset here, and both get the same pointer.
  if (auto it = S().cache.find(path); it != S().cache.end()) return Checked(it->second, path, kind, quiet);
  if (!document) {
    Log::Error(Str("Resources: '", path, "' could not be loaded: ", error));
    return nullptr;
  }
  if (S().loading.count(path)) {
    Log::Error(Str("Resources: '", path, "' references itself through its fields; the inner reference stays null"));
    return nullptr;
  }
  // Reading the fields can load other assets and so come back to LoadAs. If A refers to B and B to
  // A, this set holds both when A is asked for again: that request gets null, B is finished with
  // the null, then A completes.
  S().loading.insert(path);
  auto asset = AssetFromJson(*document, path, JsonFile(path));
  S().loading.erase(path);
  if (!asset) return nullptr;
  Remember(asset, path);
  return Checked(asset, path, kind, quiet);
}

}  // namespace

void Resources::SetRoot(const std::string& folder) {
  S().root = folder;
  S().rootSet = true;
  // The same path now names a file in another folder. Assets held elsewhere stay alive, and
  // loaders and search roots are kept.
  S().cache.clear();
  if (!IsFolder(folder)) Log::Warning(Str("Resources: the resources folder ", folder, " does not exist"));
}

void Resources::AddSearchRoot(const std::string& folder) {
  // Going through ExtraRoots puts the generated folder in the list first, so added folders are
  // searched after it. Duplicates are matched by exact text.
  auto& roots = ExtraRoots();
  if (std::find(roots.begin(), roots.end(), folder) == roots.end()) roots.push_back(folder);
}

const std::string& Resources::Root() {
  State& s = S();
  if (!s.rootSet) {
    s.root = FindDefaultRoot();
    s.rootSet = true;
  }
  return s.root;
}

std::string Resources::AssetsFolder() { return fs::path(Root()).parent_path().string(); }

bool Resources::Exists(const std::string& rawPath) {
  const std::string path = Normalize(rawPath);
  if (S().cache.count(path) || IsFile(JsonFile(path))) return true;
  for (const auto& [type, loader] : S().loaders)
    for (const std::string& ext : loader.extensions)
      if (FindFile(path, ext)) return true;
  return false;
}

int Resources::UnloadUnused() {
  int dropped = 0;
  // Repeat: dropping a record can free the assets only it referenced.
  for (bool again = true; again;) {
    again = false;
    for (auto it = S().cache.begin(); it != S().cache.end();) {
      // A count of 1 is the cache's own reference. Suppose only Worlds holds Icons: the first pass
      // meets Icons with a count of 2 and keeps it, then drops Worlds; the second drops Icons, the
      // third finds nothing, and 2 is returned.
      if (it->second.use_count() == 1) {
        it = S().cache.erase(it);
        ++dropped;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

void Resources::ClearCache() { S().cache.clear(); }

void Resources::RegisterLoaderFor(std::type_index type, std::vector<std::string> extensions, UntypedLoader load) {
  S().loaders[type] = Loader{std::move(extensions), std::move(load)};
}

std::vector<std::string> Resources::List(const std::string& folder) {
  std::set<std::string> extensions = {".json"};
  for (const auto& [type, loader] : S().loaders) extensions.insert(loader.extensions.begin(), loader.extensions.end());
  // A set sorts the paths and merges files that differ only by extension, such as A.json and
  // A.png.
  std::set<std::string> paths;
  const fs::path base = fs::path(Root());
  const fs::path start = base / Normalize(folder);
  std::error_code ec;
  if (!IsFolder(start)) return {};
  for (auto it = fs::recursive_directory_iterator(start, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& file = it->path();
    if (!extensions.count(file.extension().string())) continue;
    // Relative to the root, not to the folder asked for, because load paths start at the root.
    fs::path relative = fs::relative(file, base, ec);
    if (ec) continue;
    relative.replace_extension();
    paths.insert(relative.generic_string());
  }
  return {paths.begin(), paths.end()};
}

std::shared_ptr<Asset> Resources::FromText(std::string_view text, const std::string& path, const std::string& file) {
  auto document = ParseJson(text, file);
  return document ? AssetFromJson(*document, path, file) : nullptr;
}

std::shared_ptr<Asset> Resources::LoadAs(const std::string& rawPath, const AssetKind& kind, bool quiet) {
  const std::string path = Normalize(rawPath);
  if (path.empty()) {
    Log::Error(Str("Resources: an empty path was asked for a ", kind.typeName));
    return nullptr;
  }
  if (auto it = S().cache.find(path); it != S().cache.end()) return Checked(it->second, path, kind, quiet);
  if (S().loading.count(path)) {
    Log::Error(Str("Resources: '", path, "' references itself through its fields; the inner reference stays null"));
    return nullptr;
  }
  // A kind with a loader does not fall back to JSON.
  if (const Loader* loader = LoaderFor(kind)) return Checked(LoadWithLoader(*loader, path, kind), path, kind, quiet);
  const std::string file = JsonFile(path);
  if (!IsFile(file)) {
    Log::Error(Str("Resources: no asset at '", path, "': ", file, " does not exist"));
    return nullptr;
  }
  std::string error;
  std::optional<Json> document = ReadJsonFile(file, &error);
  return FinishJson(document, error, path, kind, quiet);
}

void Resources::StartAsync(const std::shared_ptr<ResourceRequestBase>& request, const std::string& rawPath,
                           const AssetKind& kind) {
  const std::string path = Normalize(rawPath);
  request->resourcePath = path;
  // Holds the request by shared_ptr, so it outlives a caller that drops it. The asset is stored
  // before Complete, so whoever sees the request done can read it.
  auto finish = [request](std::shared_ptr<Asset> asset) {
    request->loaded = std::move(asset);
    request->Complete(request->loaded != nullptr);
  };
  if (auto it = S().cache.find(path); it != S().cache.end()) {
    finish(Checked(it->second, path, kind, false));
    return;
  }
  const Loader* loader = LoaderFor(kind);
  const std::string file = JsonFile(path);
  // Empty paths and missing files go this way too, so LoadAs logs the same errors as for a
  // synchronous load.
  if (loader || path.empty() || !IsFile(file)) {
    // Loaders touch the GPU or sound device: they run on the main thread, on the next frame.
    auto step = [request, path, kind, finish]() {
      finish(LoadAs(path, kind));
      return true;
    };
    if (!AsyncJobs::Add(step)) step();
    return;
  }
  struct Parsed {
    std::optional<Json> document;
    std::string error;
  };
  // A future can only be moved; the shared_ptr lets copies of step share it. The worker captures
  // just a copy of the file name, which keeps the shared state on the main thread.
  auto reading = std::make_shared<std::future<Parsed>>(std::async(std::launch::async, [file] {
    Parsed parsed;
    parsed.document = ReadJsonFile(file, &parsed.error);
    return parsed;
  }));
  request->SetProgress(0.1f);
  auto step = [reading, path, kind, finish, request]() {
    // Answering false leaves the job for a later call, so a slow disk does not stall the frame.
    // Deterministic mode blocks instead, so the step that finishes the load does not depend on
    // file speed.
    if (reading->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (!AsyncJobs::Deterministic()) return false;
        reading->wait();
      }
    request->SetProgress(0.9f);
    Parsed parsed = reading->get();
    finish(FinishJson(parsed.document, parsed.error, path, kind, false));
    return true;
  };
  // When the queue refuses the job, wait first: step must find the result ready, because a false
  // answer would be ignored here.
  if (!AsyncJobs::Add(step)) {
    reading->wait();
    step();
  }
}

}  // namespace engine
