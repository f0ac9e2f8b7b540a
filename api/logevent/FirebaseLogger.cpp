/*
 * Turns calls and ad manager events into analytics events. The public LogEvent overloads and the
 * ad handlers all end in Send, which either queues the event on the scene's logger or passes it to
 * SendNow for cleaning, delivery and the OnEventSent announcement. Update empties the queue once
 * the remote settings are ready and then checks the engagement milestones. Setting the service up
 * comes before the first queued event goes out, so the standard login event leads the backlog.
 */
#include "api/logevent/FirebaseLogger.h"

#include <cctype>

#include "api/ads/AdManager.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/services/analytics/Analytics.h"
#include "orvextension/GameExtensions.h"
#include "orvextension/OrvLogger.h"
#include "orvextension/StoredSettingsExtension.h"

namespace API::LogEvent {

ENGINE_REGISTER_COMPONENT(FirebaseLogger)

namespace {

constexpr const char* kTag = "[FirebaseLogger] ";
// 30 * 60 = 1800 seconds.
constexpr double kVisitTimeoutSeconds = 30.0 * 60.0;

std::vector<engine::AnalyticsParameter> ToEngine(const std::vector<Parameter>& params) {
  std::vector<engine::AnalyticsParameter> out;
  out.reserve(params.size());
  for (const Parameter& p : params) out.push_back({p.name, p.value});
  return out;
}

}  // namespace

// Each run of characters that are not ASCII letters or digits gives one "_", at the start and the
// end too: "Level 12--Win!" becomes "level_12_win_". An empty name stays empty.
std::string FirebaseAnaliticsExtension::ToFireBaseEvent(std::string_view eventName) {
  std::string out;
  out.reserve(eventName.size());
  bool inRun = false;
  for (char c : eventName) {
    // isalnum and tolower are undefined for negative values, which a plain char can hold. The
    // bytes of a non-ASCII letter are 128 or more, so they count as part of a run.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = (u < 128) && std::isalnum(u);
    if (keep) {
      out.push_back(static_cast<char>(std::tolower(u)));
      inRun = false;
    } else if (!inRun) {
      out.push_back('_');
      inRun = true;
    }
  }
  return out;
}

// The prefix of each overload shows up in the log line only; it is not part of the event.
void FirebaseLogger::LogEvent(std::string_view eventName) { Send("Log firebase event: ", eventName, {}); }

void FirebaseLogger::LogEvent(std::string_view eventName, const Parameter& param) {
  Send("Log firebase event with param: ", eventName, {param});
}

void FirebaseLogger::LogEvent(std::string_view eventName, const std::vector<Parameter>& params) {
  Send("Log firebase event with params: ", eventName, params);
}

// Equality, not "at least": a count that jumps over compareCount sends nothing.
void FirebaseLogger::TryLog(std::string_view eventName, int count, int compareCount) {
  if (count == compareCount) LogEvent(eventName);
}

// Takes the parameters by value so that a held event can keep them after the caller has returned.
// A logger that is absent or not active and enabled holds nothing, because it has no Update to
// empty the queue; the event then goes out at once.
void FirebaseLogger::Send(std::string_view logPrefix, std::string_view eventName, std::vector<Parameter> params) {
  FirebaseLogger* logger = Ins();
  // Held ones go first, so a ready logger with a backlog still queues to keep the order.
  if (logger && logger->isActiveAndEnabled() && (!RemoteReady() || !logger->held.empty())) {
    logger->held.push_back({std::string(logPrefix), std::string(eventName), std::move(params)});
    return;
  }
  SendNow(logPrefix, eventName, params);
}

void FirebaseLogger::SendNow(std::string_view logPrefix, std::string_view eventName,
                             const std::vector<Parameter>& params) {
  FirebaseLogger* logger = Ins();
  // Without a logger in the scene the line is written, as if showLog were on. It carries the name
  // as the caller gave it, while the service and OnEventSent get the cleaned one.
  if (!logger || logger->showLog)
    OrvExtension::OrvLogger::Log(engine::Str(kTag, logPrefix, eventName), engine::Color::green());
  const std::string name = FirebaseAnaliticsExtension::ToFireBaseEvent(eventName);
  engine::Analytics::LogEvent(name, ToEngine(params));
  OnEventSent.Invoke(name, params);
}

void FirebaseLogger::Log(std::string_view text) const {
  if (showLog) OrvExtension::OrvLogger::Log(engine::Str(kTag, text), engine::Color::green());
}

bool FirebaseLogger::RemoteReady() { return OrvExtension::Service<RemoteConfig::IRemoteValues>().IsFetched(); }

// The handlers send through LogEvent, so ad events that come before the remote settings are held
// like any others.
void FirebaseLogger::SubscribeAdEvents() {
  using Ads::AdManager;
  AdManager::OnCallShowAds.Add(this, [this](const std::string& type, const std::string& placement, bool has) {
    OnCallShowRewardedVideoAds(type, placement, has);
  });
  AdManager::OnShowAdsSucess.Add(this, [this](const std::string& type, const std::string& placement) {
    OnShowAdsSucess(type, placement);
  });
  AdManager::OnClickAds.Add(this, [this](const std::string& type, const std::string& placement) {
    OnClickAds(type, placement);
  });
  AdManager::OnInterShowed.Add(this, [this] { OnInterShow(); });
  AdManager::OnVideoShowed.Add(this, [this] { OnRewardShow(); });
  AdManager::OnApplovinAdsRevenuePaid.Add(this, [this](const engine::AdInfo& a) {
    OnApplovinAdsRevenuePaid(AdRevenueInfo::From(a));
  });
}

void FirebaseLogger::SetUp() {
  SubscribeAdEvents();
  // Unscaled time keeps the engagement minutes running while the game is paused or slowed.
  timeOpen = engine::Time::unscaledTime();
}

void FirebaseLogger::OnEnable() {
  // Without this, enabling the logger again on the first session of a day would report
  // player_login again.
  if (firstEnableDone) return;
  firstEnableDone = true;
  // The start-up hook ran before anything of the first scene was enabled.
  if (OrvExtension::GameExtensions::IsFirstSessionInDay)
    LogEvent("player_login",
             Parameter("day_login", std::to_string(OrvExtension::StoredSettingsKeys::DAY_LOGIN.Get())));
}

void FirebaseLogger::Start() {
  if (!CollectorUrl.empty()) engine::Analytics::SetCollectorUrl(CollectorUrl);
}

void FirebaseLogger::InitializeFirebase() {
  if (firebaseInitialized) return;
  // Raised before the calls below, so a subscriber that calls back in from the announcement does
  // not set the service up twice.
  firebaseInitialized = true;
  engine::Analytics::SetAnalyticsCollectionEnabled(true);
  engine::Analytics::SetUserProperty("sign_up_method", "Google");
  engine::Analytics::SetSessionTimeoutDuration(kVisitTimeoutSeconds);
  engine::Analytics::LogLogin();
  // LogLogin goes straight to the service and not through SendNow, so the event is announced here,
  // with the service's own name uncleaned.
  OnEventSent.Invoke(engine::Analytics::kEventLogin, {});
}

// Does nothing until the remote settings are ready; from then on it runs every frame, mostly on an
// empty queue.
void FirebaseLogger::ReleaseHeld() {
  if (!RemoteReady()) return;
  if (!firebaseInitialized) InitializeFirebase();
  // Sending may queue more (a subscriber logging in turn): those wait for the next frame.
  std::vector<HeldEvent> batch;
  // Moves the queue out before sending, since an event added to it from inside the loop could
  // invalidate the iteration.
  batch.swap(held);
  for (const HeldEvent& e : batch) SendNow(e.logPrefix, e.name, e.params);
}

void FirebaseLogger::Update() {
  ReleaseHeld();
  // Only the front entry is looked at, so the list must ascend: a large minute in front holds back
  // the smaller ones behind it. With timeOpen at 10 s, the 3 minute entry is due once the clock
  // passes 190 s. If several are overdue, they go out one per frame.
  if (!engagementTimes.empty() && engine::Time::unscaledTime() - timeOpen > engagementTimes.front() * 60.0f) {
    const int minute = engagementTimes.front();
    // Removed before sending, so each entry is reported once per logger.
    engagementTimes.erase(engagementTimes.begin());
    LogEvent("engagement_each_session", Parameter("minute", std::to_string(minute)));
  }
}

void FirebaseLogger::OnCallShowRewardedVideoAds(const std::string& adType, const std::string& placement,
                                                bool hasAds) {
  const char* has = hasAds ? "True" : "False";
  Log(engine::Str("Call show ", adType, "_ads at: ", placement, " (Has ads: ", has, ")"));
  // The ad type is part of the event name: "video" gives show_video_ads. has_ads is sent as the
  // text "True" or "False", not as a number.
  LogEvent("show_" + adType + "_ads", std::vector<Parameter>{{"has_ads", has}, {"placement", placement}});
}

void FirebaseLogger::OnShowAdsSucess(const std::string& adType, const std::string& placement) {
  Log(engine::Str("Show ", adType, "_ads sucess at: ", placement));
  LogEvent("show_" + adType + "_ads_success", Parameter("placement", placement));
}

void FirebaseLogger::OnClickAds(const std::string& adType, const std::string& placement) {
  Log(engine::Str("Click ", adType, "_ads at: ", placement));
  LogEvent("click_" + adType + "_ads", Parameter("placement", placement));
}

void FirebaseLogger::OnInterShow() {
  // The comparison sees the count before the increment, so the calls compare 0, 1, 2 and the third
  // interstitial sends the event. Later ones do not.
  if (interShowCount++ == 2) LogEvent("impdau_inter_passed");
}

void FirebaseLogger::OnRewardShow() {
  // Counts rewarded ads apart from interstitials; again the third one sends the event.
  if (rewardShowCount++ == 2) LogEvent("impdau_reward_passed");
}

// The revenue is sent as a number and the rest as text. The country code is empty when there is no
// ad service to ask.
void FirebaseLogger::OnApplovinAdsRevenuePaid(const AdRevenueInfo& adInfo) {
  LogEvent("ad_impression", std::vector<Parameter>{{"ad_platform", "Applovin"},
                                                   {"ad_source", adInfo.NetworkName},
                                                   {"ad_unit_name", adInfo.AdUnitIdentifier},
                                                   {"currency", "USD"},
                                                   {"value", adInfo.Revenue},
                                                   {"placement", adInfo.Placement},
                                                   {"country_code", adInfo.CountryCode},
                                                   {"ad_format", adInfo.AdFormat}});
}

}  // namespace API::LogEvent
