// FirebaseLogger: the one place game code sends analytics events through. Callers name the
// event at the call; the name is cleaned (runs of anything but letters and digits become one
// "_", then lower case) and the event goes to the engine's analytics service.
//
// The logger in the scene holds every event until the remote settings' first fetch attempt
// has completed (IRemoteValues::IsFetched), then sends them in order in that frame, after setting the
// service up (InitializeFirebase). It also sends the daily login, the engagement milestones
// and the ad events: it subscribes the handlers below to the ad manager's static events.
// Without a logger in the scene (tools, tests of other parts) events are sent at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/logevent/AdRevenueInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace API::LogEvent {

// One event parameter: a name and a text or number value, sent unchanged.
struct Parameter {
  std::string name;
  std::variant<std::string, double> value;

  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<double>(v)) {}
};

class FirebaseAnaliticsExtension {
 public:
  static std::string ToFireBaseEvent(std::string_view eventName);
};

class FirebaseLogger : public OrvExtension::Singleton<FirebaseLogger> {
 public:
  ENGINE_COMPONENT(FirebaseLogger)
  void Reflect(engine::FieldVisitor& v) override {
    v("showLog", showLog);
    v("engagementTimes", engagementTimes);
    v("CollectorUrl", CollectorUrl);
  }

  // Static so that records and tests can send without a logger in the scene; the scene's
  // logger (when there is one) holds events and decides whether a log line is written.
  // Each returns at once.
  static void LogEvent(std::string_view eventName);
  static void LogEvent(std::string_view eventName, const Parameter& param);
  static void LogEvent(std::string_view eventName, const std::vector<Parameter>& params);
  // Sends `eventName` without parameters when count == compareCount.
  static void TryLog(std::string_view eventName, int count, int compareCount);

  // Collection on, the sign-up method user property, a 30 minute visit timeout, the standard
  // login event. Runs once per logger; the logger calls it when the remote settings arrive.
  void InitializeFirebase();
  bool IsFirebaseInitialized() const { return firebaseInitialized; }

  // --- Handlers of the ad manager's static events.
  void OnCallShowRewardedVideoAds(const std::string& adType, const std::string& placement, bool hasAds);
  void OnShowAdsSucess(const std::string& adType, const std::string& placement);
  void OnClickAds(const std::string& adType, const std::string& placement);
  void OnApplovinAdsRevenuePaid(const AdRevenueInfo& adInfo);
  void OnInterShow();
  void OnRewardShow();

  // Every event as sent: cleaned name and parameters in order.
  static inline engine::Event<const std::string&, const std::vector<Parameter>&> OnEventSent;

  // Events waiting for the remote settings.
  size_t HeldEventCount() const { return held.size(); }

  bool showLog = true;
  // Minutes after set-up; the ones not yet reported in this run, ascending.
  std::vector<int> engagementTimes{3, 5, 8, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 90, 120, 150};
  // Where the analytics service posts its records; "" keeps them in the data folder only.
  std::string CollectorUrl;
  float timeOpen = 0;
  int interShowCount = 0;
  int rewardShowCount = 0;

  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  void SetUp() override;

 private:
  struct HeldEvent {
    std::string logPrefix;
    std::string name;
    std::vector<Parameter> params;
  };

  static void Send(std::string_view logPrefix, std::string_view eventName, std::vector<Parameter> params);
  static void SendNow(std::string_view logPrefix, std::string_view eventName, const std::vector<Parameter>& params);
  static bool RemoteReady();
  void SubscribeAdEvents();
  void Log(std::string_view text) const;
  void ReleaseHeld();

  std::vector<HeldEvent> held;
  bool firebaseInitialized = false;
  bool firstEnableDone = false;
};

}  // namespace API::LogEvent
