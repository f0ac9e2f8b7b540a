/*
 * Carries remote values from the service to the members that components bind to keys, and keeps
 * the last readings in PlayerPrefs for the next run. Bind gives the members their saved values,
 * records these as defaults and calls Init. The chain then runs through callbacks: dependencies,
 * default registration, fetch, activation, SetData. SetData saves the values, writes them into the
 * bound members and announces completion. Binders share one list of defaults, and the ad key's
 * entry in it marks that the chain has begun.
 */
#include "api/remoteconfig/RemoteConfigManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <set>

#include "api/ads/AdsService.h"
#include "api/remoteconfig/RemoteConfigHelper.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Resources.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/storage/PlayerPrefs.h"
#include "orvextension/OrvLogger.h"
#include "orvextension/StoredSettingsExtension.h"

namespace API::RemoteConfig {

ENGINE_REGISTER_COMPONENT(RemoteConfigManager)
ENGINE_REGISTER_DATA_ASSET(RemoteConfigSettings)

namespace {

using engine::Str;
using OrvExtension::StoredSettingsExtension;

const char* kAdSettingsKey = "Settings";  // the ad manager's stored rules record

// One value is saved in up to four forms, and the suffix keeps them apart. SetData clears old
// entries by the same four suffixes, so a change here must be made there too.
std::string StringKey(const std::string& k) { return k + "_remote_string"; }
std::string FloatKey(const std::string& k) { return k + "_remote_float"; }
std::string IntKey(const std::string& k) { return k + "_remote_int"; }
std::string BoolKey(const std::string& k) { return k + "_remote_bool"; }

}  // namespace

// The service takes its defaults as text, so each typed value passes through here before it is
// registered.
std::string RemoteConfigManager::ToText(const RemoteValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) return engine::ShortestText(*f);
  return std::get<std::string>(value);
}

// The type held by the fallback chooses both the stored form to read and the type returned, so a
// bool member looks only at the "_remote_bool" entry.
RemoteValue RemoteConfigManager::SavedValue(const std::string& key, const RemoteValue& fallback) {
  if (const bool* b = std::get_if<bool>(&fallback)) return StoredSettingsExtension::GetBool(BoolKey(key), *b);
  if (const int* i = std::get_if<int>(&fallback)) return engine::PlayerPrefs::GetInt(IntKey(key), *i);
  if (const float* f = std::get_if<float>(&fallback)) return engine::PlayerPrefs::GetFloat(FloatKey(key), *f);
  // A text member keeps its own value until a fetch has saved one (not an empty text).
  const std::string& text = std::get<std::string>(fallback);
  return engine::PlayerPrefs::HasKey(StringKey(key)) ? engine::PlayerPrefs::GetString(StringKey(key), text) : text;
}

void RemoteConfigManager::Log(std::string_view content) const {
  if (!showLog) return;
  OrvExtension::OrvLogger::Log(Str("[RemoteConfigs] ", content), engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
}

// An ad service that reports no key gets the null service's key, so the ad rules are registered
// under some name either way.
std::string RemoteConfigManager::AdKey() const {
  std::string key = OrvExtension::Service<Ads::IAds>().RemoteConfigKey();
  return key.empty() ? Ads::IAds::Null().RemoteConfigKey() : key;
}

bool RemoteConfigManager::HasDefault(std::string_view key) const {
  return std::any_of(defaults.begin(), defaults.end(), [&](const auto& d) { return d.first == key; });
}

void RemoteConfigManager::AddDefault(const std::string& key, const RemoteValue& value) {
  // The first binder of a key sets its default. If two targets on one manager both bind
  // "use_rate", the second adds no default, but SetData still writes to its member.
  if (HasDefault(key)) return;
  RemoteValue saved = SavedValue(key, value);
  Log(Str("Add default - saved value: ", key, " -- ", ToText(saved)));
  defaults.emplace_back(key, saved);
  // Added after the chain registered its defaults (a late binder): register it on its own,
  // so that applying the fetch never writes an empty reading into its member.
  if (defaultsRegistered) engine::RemoteConfig::SetDefaults({{key, ToText(saved)}}, nullptr);
}

void RemoteConfigManager::Bind(engine::Component* target) {
  auto* bindable = dynamic_cast<IRemoteValueTarget*>(target);
  if (!bindable) {
    engine::Log::Warning(Str("[RemoteConfigs] Bind: ", target ? target->TypeName() : std::string("null"),
                             " has no remote values (implement IRemoteValueTarget); nothing bound"));
    return;
  }
  // Binding again must not list the target twice, or SetData would write its members twice.
  const bool known = std::any_of(bindingTargets.begin(), bindingTargets.end(),
                                 [&](const engine::Ref<engine::Component>& r) { return r.get() == target; });
  if (!known) bindingTargets.emplace_back(target);
  RemoteValueBinder binder;
  bindable->RemoteValues(binder);
  for (const RemoteMember& m : binder.Members()) {
    const std::string& key = m.attribute.Key();
    // Gives the member the reading saved by an earlier run, so the game does not have to wait for
    // the fetch. With nothing saved it keeps its own value.
    m.set(SavedValue(key, m.get()));
    AddDefault(key, m.get());
  }
  // Called on every Bind, whatever autoInit says. Once the chain has begun, OnDependencies stops
  // the repeats.
  Init();
}

void RemoteConfigManager::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  if (autoInit) Init();
}

void RemoteConfigManager::Init() {
  // The callback may come after this manager is destroyed; the Ref then tests false and the answer
  // is dropped. The later callbacks guard themselves the same way.
  engine::Ref<RemoteConfigManager> self(this);
  engine::RemoteConfig::CheckDependencies([self](bool available) {
    if (self) self->OnDependencies(available);
  });
}

void RemoteConfigManager::OnDependencies(bool available) {
  // Nothing has been added to the defaults at this point, so a later Init can still start the
  // chain.
  if (!available) {
    engine::Log::Error("FirebaseInitFalse");
    return;
  }
  const std::string adKey = AdKey();
  if (HasDefault(adKey)) return;  // an earlier chain got here first: one fetch per run
  // Added directly and not through AddDefault, because its saved value lies under the ad manager's
  // own record and not under a "_remote_string" entry.
  defaults.emplace_back(adKey, engine::PlayerPrefs::GetString(kAdSettingsKey, ""));
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : defaults) {
    Log(Str("Init default: ", key, " -- ", ToText(value)));
    texts[key] = ToText(value);
  }
  // Raised only after the loop has collected every default so far. From here on AddDefault has to
  // register a new key by itself.
  defaultsRegistered = true;

  // An address that is already set wins; the settings asset, timeout included, is used only when
  // there is none.
  if (engine::RemoteConfig::Address().empty()) {
    if (auto settings = engine::Resources::Load<RemoteConfigSettings>("RemoteConfig/Settings")) {
      engine::RemoteConfig::SetAddress(settings->Address);
      engine::RemoteConfig::SetTimeoutSeconds(settings->TimeoutSeconds);
    }
  }
  engine::Ref<RemoteConfigManager> self(this);
  // The fetch starts from the completion callback, so the defaults are in place before any result
  // can be applied.
  engine::RemoteConfig::SetDefaults(texts, [self] {
    if (!self) return;
    engine::RemoteConfig::Fetch([self](bool ok) {
      if (self) self->OnFetched(ok);
    });
  });
}

void RemoteConfigManager::OnFetched(bool ok) {
  if (!ok) {
    // A failed fetch still ends in SetData: the members get what the service holds, and listeners
    // learn that the attempt is over.
    SetData();
    return;
  }
  engine::Ref<RemoteConfigManager> self(this);
  // The activation result is ignored, since SetData reads whatever values are in force either way.
  engine::RemoteConfig::Activate([self](bool) {
    if (self) self->SetData();
  });
}

// The order matters: readings are saved first, then the bound members change, and only then do
// listeners hear of it.
void RemoteConfigManager::SetData() {
  Log("===========> Firebase Fetch Complete <===========");
  const auto values = engine::RemoteConfig::AllValues();
  {
    // One commit for every saved reading; and only the values in force stay saved, so the
    // keys of an older document go.
    engine::PlayerPrefs::Transaction together;
    std::set<std::string, std::less<>> inForce;
    for (const auto& [key, value] : values) inForce.insert(key);
    for (const std::string& stored : engine::PlayerPrefs::Store()->Keys()) {
      // "level_to_rate_remote_int" is deleted when "level_to_rate" is no longer among the
      // service's values. Stored keys without one of these suffixes, such as other game settings,
      // are left alone, and so is a key that is nothing but a suffix.
      for (std::string_view suffix : {"_remote_string", "_remote_float", "_remote_int", "_remote_bool"}) {
        const std::string_view name(stored);
        if (name.size() > suffix.size() && name.ends_with(suffix) &&
            !inForce.contains(name.substr(0, name.size() - suffix.size())))
          engine::PlayerPrefs::DeleteKey(stored);
      }
    }
    // The type a binder will ask for is not known here, so each value is saved as text and in
    // every other form it converts to.
    for (const auto& [key, value] : values) {
      Log(Str(key, ": ", value.text));
      engine::PlayerPrefs::SetString(StringKey(key), value.text);
      double d = 0;
      if (value.TryDouble(d)) {
        // The same limits as in RemoteConfigHelper, so the next run starts from the number this
        // run gets.
        const double limit = std::numeric_limits<float>::max();
        engine::PlayerPrefs::SetFloat(FloatKey(key), static_cast<float>(std::clamp(d, -limit, limit)));
      }
      int64_t l = 0;
      if (value.TryLong(l))
        engine::PlayerPrefs::SetInt(IntKey(key), static_cast<int>(std::clamp<int64_t>(
                                                     l, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
      bool b = false;
      if (value.TryBool(b)) StoredSettingsExtension::SetBool(BoolKey(key), b);
    }
  }
  Log("<===============================================>");

  for (const auto& target : bindingTargets) {
    auto* bindable = dynamic_cast<IRemoteValueTarget*>(target.get());
    if (!bindable) continue;  // destroyed since it bound
    RemoteValueBinder binder;
    bindable->RemoteValues(binder);
    for (const RemoteMember& m : binder.Members()) {
      const std::string& key = m.attribute.Key();
      // A key the service does not hold leaves the member as it is, where a reading would
      // overwrite it with false, 0 or empty text.
      if (!RemoteConfigHelper::Has(key)) continue;
      // The type the member holds now picks the reader, so a remote value cannot change a member's
      // type.
      const RemoteValue current = m.get();
      if (std::holds_alternative<bool>(current))
        m.set(RemoteConfigHelper::GetBool(key));
      else if (std::holds_alternative<int>(current))
        m.set(RemoteConfigHelper::GetInt(key));
      else if (std::holds_alternative<float>(current))
        m.set(RemoteConfigHelper::GetFloat(key));
      else
        m.set(RemoteConfigHelper::GetString(key));
    }
  }
  // Listeners run with every live target updated; the fetched flag goes up after they return.
  OnFetchComplete();
  isFetchedDatas = true;
}

}  // namespace API::RemoteConfig
