// RemoteConfigManager: registers defaults with the remote configuration service, fetches and
// activates the published values once per run, saves every value in the stored settings
// (K + "_remote_string" / "_remote_float" / "_remote_int" / "_remote_bool"), and writes the
// values into the members of bound components. A bound member starts each run with the value
// saved by the last fetch, so a change works before the new fetch completes, and offline.
// The document's address comes from the data asset "RemoteConfig/Settings" unless the
// engine's RemoteConfig already has one; an empty address means no fetch (the values in the
// service are applied at once).
// Depends on: engine/services/remoteconfig, orvextension (Singleton, OrvLogger, stored settings).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace API::RemoteConfig {

// Where the published document is.
class RemoteConfigSettings : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(RemoteConfigSettings)
  void Reflect(engine::FieldVisitor& v) override {
    v("Address", Address);
    v("TimeoutSeconds", TimeoutSeconds);
  }
  std::string Address;
  float TimeoutSeconds = 10.0f;
};

class RemoteConfigManager : public OrvExtension::Singleton<RemoteConfigManager> {
 public:
  ENGINE_COMPONENT(RemoteConfigManager)
  void Reflect(engine::FieldVisitor& v) override {
    v("showLog", showLog);
    v("autoInit", autoInit);
    v("flag", flag);
  }

  bool showLog = true;
  bool autoInit = true;
  // Raised after every completed fetch, successful or not.
  static inline engine::Event<> OnFetchComplete;
  // A fetch has completed and its values were applied.
  bool IsFetchedDatas() const { return isFetchedDatas; }
  // Defaults registered with the service, in the order added.
  std::vector<std::pair<std::string, RemoteValue>> defaults;
  // Which members count as bound: instance members, public and not. Every member a target
  // lists through RemoteValueBinder is one; kept for the scene files that carry it.
  int flag = 52;
  // Bound components, in binding order (each once).
  std::vector<engine::Ref<engine::Component>> bindingTargets;

  // `target` must implement IRemoteValueTarget. Its members take their saved values (their
  // current values as the defaults), which become defaults; then Init().
  void Bind(engine::Component* target);
  // Starts the service chain; a chain that finds the defaults already registered stops, so
  // there is one fetch per run.
  void Init();
  // Adds `value` (or the value saved under the key, of the same kind) unless the key is there.
  void AddDefault(const std::string& key, const RemoteValue& value);
  bool HasDefault(std::string_view key) const;

  void OnEnable() override;

  // The value saved under `key` for a member of the kind of `fallback`, else `fallback`.
  static RemoteValue SavedValue(const std::string& key, const RemoteValue& fallback);
  static std::string ToText(const RemoteValue& value);

 private:
  void Log(std::string_view content) const;
  void OnDependencies(bool available);
  void OnFetched(bool ok);
  void SetData();
  std::string AdKey() const;

  bool firstEnableDone = false;
  bool defaultsRegistered = false;
  bool isFetchedDatas = false;
};

}  // namespace API::RemoteConfig
