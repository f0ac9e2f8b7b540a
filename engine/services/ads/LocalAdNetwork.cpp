/*
 * Plays the part of an ad mediation service inside the process: loads succeed or fail by
 * configured odds, and a full-screen ad is a record in `showing` until something ends it. Calls
 * change state at once but queue their callbacks. BeginFrame delivers those, then finishes
 * initialisation, due loads and banner work, and at last advances the ad on screen. A key must be
 * set before Initialize, and loads are accepted only once a later frame has completed it.
 */
#include "engine/services/ads/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(LocalAdNetworkSettingsAsset)

std::string_view AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "UNKNOWN";
}

std::string_view AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Unspecified: return "Unspecified";
    case AdErrorCode::NoFill: return "NoFill";
    case AdErrorCode::NetworkError: return "NetworkError";
    case AdErrorCode::NetworkTimeout: return "NetworkTimeout";
    case AdErrorCode::NoNetwork: return "NoNetwork";
    case AdErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case AdErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case AdErrorCode::InvalidAdUnit: return "InvalidAdUnit";
    case AdErrorCode::NotInitialized: return "NotInitialized";
    case AdErrorCode::InvalidConfiguration: return "InvalidConfiguration";
  }
  return "Unspecified";
}

AdService* AdService::Get() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  // A service added by the app or a test wins; the local network is created only when there is
  // none.
  if (auto* service = engine->GetSystem<AdService>()) return service;
  return LocalAdNetwork::Ensure();
}

namespace {
LocalAdNetworkSettings LoadSettings() {
  // The settings are returned by value, so the network does not need the asset to stay loaded.
  if (auto loaded = Resources::Load<LocalAdNetworkSettingsAsset>("Ads/LocalAdNetwork")) return loaded->Settings;
  Log::Warning("LocalAdNetwork: no settings at Ads/LocalAdNetwork (assets/resources/Ads/LocalAdNetwork.json); "
               "using the built-in rates");
  return {};
}
}  // namespace

LocalAdNetwork::LocalAdNetwork() : LocalAdNetwork(LoadSettings()) {}

// The seed fixes the sequence of draws: the same settings and the same order of loads and shows
// give the same outcomes.
LocalAdNetwork::LocalAdNetwork(const LocalAdNetworkSettings& settings)
    : cfg(settings), rng(static_cast<std::mt19937::result_type>(settings.seed)) {}

// Repeated calls return the same network. The engine takes ownership, so callers only borrow the
// pointer.
LocalAdNetwork* LocalAdNetwork::Ensure() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (auto* network = engine->GetSystem<LocalAdNetwork>()) return network;
  return static_cast<LocalAdNetwork*>(engine->AddSystem(std::make_unique<LocalAdNetwork>(), SystemOrder::Ads));
}

// The single clock behind every due time here; values from another clock must not be mixed with
// it.
double LocalAdNetwork::Now() { return Time::realtimeSinceStartupAsDouble(); }

// --- Set-up -----------------------------------------------------------------------------

void LocalAdNetwork::SetSdkKey(std::string_view value) { key = std::string(value); }

void LocalAdNetwork::Initialize() {
  // A second call while waiting or afterwards does nothing, which keeps OnSdkInitialized to one
  // raise. A call that failed for want of a key leaves both flags false, so it can be repeated
  // once the key is set.
  if (initializing || initialized) return;
  if (key.empty()) {
    Log::Error("LocalAdNetwork: Initialize without an SDK key; call SetSdkKey first. Ads stay off");
    return;
  }
  // An empty key in the settings accepts any key. A wrong one does not stop initialisation; it
  // makes each later load fail with InvalidConfiguration.
  keyRejected = !cfg.sdkKey.empty() && key != cfg.sdkKey;
  if (keyRejected)
    Log::Error("LocalAdNetwork: the SDK key is not this app's key; every load will fail. "
               "Use the key of Ads/LocalAdNetwork");
  initializing = true;
  // A negative delay counts as zero, and even then the answer waits for BeginFrame.
  initDue = Now() + std::max(0.0f, cfg.initDelay);
}

// --- Banner -----------------------------------------------------------------------------

LocalAdNetwork::Banner* LocalAdNetwork::FindBanner(std::string_view unit) {
  for (Banner& b : banners)
    if (b.unit == unit) return &b;
  return nullptr;
}

void LocalAdNetwork::CreateBanner(std::string_view unit, BannerPosition position) {
  if (!initialized) {
    Log::Error(Str("LocalAdNetwork: CreateBanner '", unit, "' before the service is initialised; ignored"));
    return;
  }
  if (unit.empty()) {
    Log::Error("LocalAdNetwork: CreateBanner with an empty ad unit; set the banner unit identifier");
    return;
  }
  Banner* banner = FindBanner(unit);
  if (!banner) {
    banners.push_back({});
    banner = &banners.back();
    banner->unit = std::string(unit);
  }
  // Creating a known unit again only moves it: the test below starts a load just when none is
  // running and no creative has arrived yet (creative is negative until then).
  banner->position = position;
  if (!banner->loading && banner->creative < 0) {
    banner->loading = true;
    banner->due = Now() + cfg.loadDelay;
  }
}

void LocalAdNetwork::SetBannerBackgroundColor(std::string_view unit, const Color& colour) {
  if (Banner* b = FindBanner(unit)) b->background = colour;
}

void LocalAdNetwork::ShowBanner(std::string_view unit) {
  if (Banner* b = FindBanner(unit)) {
    // Records the wish only. The banner appears once a creative has loaded too, so this may be
    // called while the load is still running.
    b->visible = true;
  } else {
    Log::Warning(Str("LocalAdNetwork: ShowBanner '", unit, "' before CreateBanner; nothing to show"));
  }
}

void LocalAdNetwork::HideBanner(std::string_view unit) {
  if (Banner* b = FindBanner(unit)) b->visible = false;
}

std::optional<LocalAdNetwork::BannerView> LocalAdNetwork::VisibleBanner() const {
  // A full-screen ad covers the whole screen, the banner too: nothing of it shows or clicks.
  if (showing) return std::nullopt;
  // With several visible banners the first one created that has a creative is the one given out.
  for (const Banner& b : banners)
    if (b.visible && b.creative >= 0) return BannerView{b.unit, b.position, b.background, CreativeAt(b.creative)};
  return std::nullopt;
}

bool LocalAdNetwork::ClickBanner(std::string_view unit) {
  Banner* b = FindBanner(unit);
  if (!b || !b->visible || b->creative < 0 || showing) return false;
  AdInfo info = InfoFor(AdFormat::Banner, unit, "", b->creative);
  std::string u(unit);
  // The lambda holds its own copies because it runs in a later frame, when the caller's string may
  // be gone.
  Queue([this, u, info] { Callbacks(AdFormat::Banner).OnAdClicked(u, info); });
  return true;
}

// Takes each banner through three steps: finish a due load, report revenue for a creative now
// visible, and start a refresh. Handlers run between the steps and may add banners, so the loop
// goes by index and fetches its reference again after each callback.
void LocalAdNetwork::TickBanners(double now) {
  for (size_t i = 0; i < banners.size(); ++i) {
    Banner& b = banners[i];
    if (b.loading && now >= b.due) {
      b.loading = false;
      int creative = -1;
      LoadOutcome outcome = keyRejected ? LoadOutcome::NetworkError : DrawLoad(creative);
      std::string unit = b.unit;
      if (outcome == LoadOutcome::Fill) {
        // A refresh keeps the old creative on screen until the new one is there.
        b.creative = creative;
        b.loadedAt = now;
        b.impressionPaid = false;
        AdInfo info = InfoFor(AdFormat::Banner, unit, "", creative);
        Callbacks(AdFormat::Banner).OnAdLoaded(unit, info);
      } else {
        AdErrorInfo error;
        // A rejected key arrives here as a NetworkError outcome. Only the code tells it apart; the
        // message is the general one.
        error.Code = keyRejected ? AdErrorCode::InvalidConfiguration
                     : outcome == LoadOutcome::NoFill ? AdErrorCode::NoFill : AdErrorCode::NetworkError;
        error.Message = outcome == LoadOutcome::NoFill ? "No ad to show" : "The ad request failed";
        error.AdLoadFailureInfo = Str("house network: ", AdErrorCodeName(error.Code));
        // Banners retry on their own, as mediation banners do.
        banners[i].loading = true;
        // The wait is at least a second, so a zero load delay cannot fail in every frame: 0.2
        // becomes 1, while 3 stays 3. Since `loading` is set, CreateBanner does not start a second
        // request meanwhile.
        banners[i].due = now + std::max(1.0f, cfg.loadDelay);
        Callbacks(AdFormat::Banner).OnAdLoadFailed(unit, error);
      }
    }
    Banner& shown = banners[i];  // handlers may have added banners
    // Revenue is reported once per creative, as each fill clears the flag. A banner filled while
    // hidden reports it in the first frame it is found visible.
    if (shown.visible && shown.creative >= 0 && !shown.impressionPaid) {
      shown.impressionPaid = true;
      AdInfo info = InfoFor(AdFormat::Banner, shown.unit, "", shown.creative);
      std::string unit = shown.unit;
      Callbacks(AdFormat::Banner).OnAdRevenuePaid(unit, info);
    }
    Banner& again = banners[i];
    // With a refresh of 30 and a load delay of 1, a creative loaded at 10 is asked to be replaced
    // at 40 and the request falls due at 41. Zero or less turns refreshing off, and a hidden
    // banner starts none until it is shown again.
    if (again.visible && again.creative >= 0 && !again.loading && cfg.bannerRefresh > 0 &&
        now - again.loadedAt >= cfg.bannerRefresh) {
      again.loading = true;
      again.due = now + cfg.loadDelay;
    }
  }
}

// --- Full-screen formats ------------------------------------------------------------------

LocalAdNetwork::Slot& LocalAdNetwork::SlotFor(AdFormat format, std::string_view unit) {
  // Format and unit together are the key, so one unit used in two formats has two slots. A missing
  // slot is added as idle; don't keep the reference across a call that may add another.
  for (Slot& s : slots)
    if (s.format == format && s.unit == unit) return s;
  slots.push_back(Slot{format, std::string(unit)});
  return slots.back();
}

// Unlike SlotFor it adds nothing, so asking whether an unknown unit is ready leaves no slot
// behind.
const LocalAdNetwork::Slot* LocalAdNetwork::FindSlot(AdFormat format, std::string_view unit) const {
  for (const Slot& s : slots)
    if (s.format == format && s.unit == unit) return &s;
  return nullptr;
}

void LocalAdNetwork::LoadAd(AdFormat format, std::string_view unit) {
  if (format == AdFormat::Banner) {
    Log::Error("LocalAdNetwork: banners load through CreateBanner, not LoadAd");
    return;
  }
  std::string u(unit);
  if (!initialized || unit.empty()) {
    AdErrorInfo error;
    // An empty unit is reported first, even when the service is not initialised either.
    error.Code = unit.empty() ? AdErrorCode::InvalidAdUnit : AdErrorCode::NotInitialized;
    error.Message = unit.empty() ? "Empty ad unit identifier" : "The ad service is not initialised";
    Queue([this, format, u, error] { Callbacks(format).OnAdLoadFailed(u, error); });
    return;
  }
  Slot& slot = SlotFor(format, unit);
  // A slot that is loading or ready ignores the call and raises no callback for it.
  if (slot.state != Slot::State::Idle) return;
  slot.state = Slot::State::Loading;
  slot.due = Now() + cfg.loadDelay;
}

bool LocalAdNetwork::IsAdReady(AdFormat format, std::string_view unit) const {
  const Slot* slot = FindSlot(format, unit);
  return slot && slot->state == Slot::State::Ready;
}

void LocalAdNetwork::TickLoads(double now) {
  for (size_t i = 0; i < slots.size(); ++i) {
    // The loop goes by index because handlers may add slots while it runs.
    if (slots[i].state != Slot::State::Loading || now < slots[i].due) continue;
    int creative = -1;
    LoadOutcome outcome = keyRejected ? LoadOutcome::NetworkError : DrawLoad(creative);
    AdFormat format = slots[i].format;
    std::string unit = slots[i].unit;
    if (outcome == LoadOutcome::Fill) {
      // The state is settled before the callback, so a handler may show the ad straight away.
      slots[i].state = Slot::State::Ready;
      slots[i].creative = creative;
      Callbacks(format).OnAdLoaded(unit, InfoFor(format, unit, "", creative));
    } else {
      // Back to idle before the callback, or a LoadAd from the handler would be ignored. That new
      // load is finished in a later frame, since the loop has already passed this slot.
      slots[i].state = Slot::State::Idle;
      AdErrorInfo error;
      error.Code = keyRejected ? AdErrorCode::InvalidConfiguration
                   : outcome == LoadOutcome::NoFill ? AdErrorCode::NoFill : AdErrorCode::NetworkError;
      error.Message = outcome == LoadOutcome::NoFill ? "No ad to show" : "The ad request failed";
      error.AdLoadFailureInfo = Str("house network: ", AdErrorCodeName(error.Code));
      // Handlers may load again at once, which may add slots: nothing below uses `slots[i]`.
      Callbacks(format).OnAdLoadFailed(unit, error);
    }
  }
}

void LocalAdNetwork::ShowAd(AdFormat format, std::string_view unit, std::string_view placement,
                            std::string_view /*customData*/) {
  std::string u(unit);
  // Failures carry this record, which names no creative; it is replaced only when the ad really
  // goes on screen.
  AdInfo info = InfoFor(format, unit, placement, -1);
  auto fail = [&](AdErrorCode code, const char* message) {
    AdErrorInfo error;
    error.Code = code;
    error.Message = message;
    Queue([this, format, u, error, info] { Callbacks(format).OnAdDisplayFailed(u, error, info); });
  };
  if (format == AdFormat::Banner) {
    Log::Error("LocalAdNetwork: banners show through ShowBanner, not ShowAd");
    return;
  }
  if (showing) return fail(AdErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is showing");
  Slot* slot = nullptr;
  for (Slot& s : slots)
    if (s.format == format && s.unit == unit) slot = &s;
  if (!slot || slot->state != Slot::State::Ready) return fail(AdErrorCode::FullscreenAdNotReady, "No ad is ready");
  // A shown ad is used up whether or not it displays.
  slot->state = Slot::State::Idle;
  const int creative = slot->creative;
  std::uniform_real_distribution<float> roll(0.0f, 1.0f);
  // No number is drawn when the failure is forced or the rate is zero, so the check then leaves
  // the sequence used by loads untouched.
  if (forcedDisplayFailure || (cfg.displayFailureRate > 0 && roll(rng) < cfg.displayFailureRate))
    return fail(AdErrorCode::Unspecified, "The ad could not be displayed");
  info = InfoFor(format, unit, placement, creative);
  // Set at once, not in the callback, so a second ShowAd in the same frame is refused and the
  // banner disappears. The final -1 marks an ad whose countdown has not begun.
  showing = ShowingAd{format, u, info, CreativeAt(creative), 0.0, false, -1.0};
  // The ad may have been ended before this runs, hence the test of `showing`. Displayed still
  // comes before hidden, because the ending queues its callbacks after this one.
  Queue([this, format, u, info] {
    // The countdown runs from the frame the ad appears, not from the call.
    if (showing && showing->shownAt < 0) showing->shownAt = Now();
    Callbacks(format).OnAdDisplayed(u, info);
    Callbacks(format).OnAdRevenuePaid(u, info);
    SendPause(true);
  });
}

float LocalAdNetwork::CloseCountdown() const {
  if (!showing) return 0;
  // With a close delay of 5 and 2 seconds elapsed this gives 3; it stays at the full delay until
  // the ad has appeared.
  return static_cast<float>(std::max(0.0, cfg.closeDelay - showing->elapsed));
}

float LocalAdNetwork::RewardRemaining() const {
  if (!showing || showing->format != AdFormat::Rewarded || showing->rewardGranted) return 0;
  return static_cast<float>(std::max(0.0, cfg.rewardedDuration - showing->elapsed));
}

void LocalAdNetwork::FinishShowing(bool paid) {
  if (!showing) return;
  ShowingAd ended = std::move(*showing);
  // Cleared before anything is queued, so another ad can be shown right after this call, before
  // the hidden callback has run.
  showing.reset();
  // The reward is queued ahead of the hidden callback, so a handler of OnAdHidden can already know
  // of it. The flag stops a second reward when BeginFrame has granted one.
  if (paid && ended.format == AdFormat::Rewarded && !ended.rewardGranted) {
    Queue([this, u = ended.unit, info = ended.info] {
      Callbacks(AdFormat::Rewarded).OnAdReceivedReward(u, AdReward{"coins", 1}, info);
    });
  }
  Queue([this, format = ended.format, u = ended.unit, info = ended.info] {
    // The pause is lifted first, so handlers of OnAdHidden run with the app resumed.
    SendPause(false);
    Callbacks(format).OnAdHidden(u, info);
  });
}

bool LocalAdNetwork::Close() {
  if (!CanClose()) return false;
  // Passing false loses no earned reward: one earned by playing time is granted in BeginFrame, not
  // here.
  FinishShowing(false);
  return true;
}

bool LocalAdNetwork::Click() {
  if (!showing) return false;
  // A click leaves the ad open; only its event is queued.
  Queue([this, format = showing->format, u = showing->unit, info = showing->info] {
    Callbacks(format).OnAdClicked(u, info);
  });
  return true;
}

// Ends the ad as if it had been watched to the end: a rewarded ad pays at once, whatever time is
// left.
bool LocalAdNetwork::Watch() {
  if (!showing) return false;
  FinishShowing(true);
  return true;
}

// Ends the ad without the CanClose test that Close makes, and without a reward.
bool LocalAdNetwork::Skip() {
  if (!showing) return false;
  FinishShowing(false);
  return true;
}

// --- Frame ----------------------------------------------------------------------------------

void LocalAdNetwork::BeginFrame() {
  const double now = Now();
  // Callbacks queued by calls since the last frame; handlers may queue more for the next.
  std::vector<std::function<void()>> due;
  // Swapping first means a callback that queues another adds to the emptied member, not to the
  // list being walked, and a chain of callbacks advances one step a frame.
  due.swap(queued);
  for (auto& callback : due) callback();

  if (initializing && now >= initDue) {
    initializing = false;
    // Set before the event, so its handlers can create banners and load ads directly.
    initialized = true;
    OnSdkInitialized();
  }
  TickLoads(now);
  TickBanners(now);

  if (showing && showing->shownAt >= 0) {
    // Real time: the ad plays on whatever the game's time scale.
    showing->elapsed = now - showing->shownAt;
    if (showing->format == AdFormat::Rewarded && !showing->rewardGranted && showing->elapsed >= cfg.rewardedDuration) {
      // The flag is set and the data copied before the callback, because a handler may end the ad
      // and so empty `showing`. The ad itself stays open after the reward.
      showing->rewardGranted = true;
      std::string unit = showing->unit;
      AdInfo info = showing->info;
      Callbacks(AdFormat::Rewarded).OnAdReceivedReward(unit, AdReward{"coins", 1}, info);
    }
  }
}

// --- Helpers ----------------------------------------------------------------------------------

LocalAdNetwork::LoadOutcome LocalAdNetwork::DrawLoad(int& creative) {
  // Writes `creative` only on a fill; otherwise the caller's -1 stands.
  std::uniform_real_distribution<float> roll(0.0f, 1.0f);
  LoadOutcome outcome = forcedLoad;
  if (outcome == LoadOutcome::Random) {
    // The fill rate applies to requests that did not fail: a failure rate of 0.1 and a fill rate
    // of 0.8 give 10% network errors, 72% fills and 18% no fill.
    if (roll(rng) < cfg.failureRate)
      outcome = LoadOutcome::NetworkError;
    else
      outcome = roll(rng) < cfg.fillRate ? LoadOutcome::Fill : LoadOutcome::NoFill;
  }
  if (outcome == LoadOutcome::Fill) {
    // Both bounds are inclusive, hence the minus one. Without creatives a load can still fill,
    // with index 0, for which CreativeAt returns null; whoever draws the ad has to expect that.
    creative = cfg.creatives.empty() ? 0
                                     : std::uniform_int_distribution<int>(0, static_cast<int>(cfg.creatives.size()) - 1)(rng);
  }
  return outcome;
}

const LocalAdNetworkSettings::Creative* LocalAdNetwork::CreativeAt(int index) const {
  // The result points into `cfg`, so it must not outlive the network.
  if (index < 0 || index >= static_cast<int>(cfg.creatives.size())) return nullptr;
  return &cfg.creatives[static_cast<size_t>(index)];
}

double LocalAdNetwork::RevenueOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return cfg.bannerRevenue;
    case AdFormat::Interstitial: return cfg.interstitialRevenue;
    case AdFormat::Rewarded: return cfg.rewardedRevenue;
    case AdFormat::AppOpen: return cfg.appOpenRevenue;
  }
  return 0;
}

AdInfo LocalAdNetwork::InfoFor(AdFormat format, std::string_view unit, std::string_view placement, int creative) const {
  AdInfo info;
  info.AdUnitIdentifier = std::string(unit);
  info.AdFormat = std::string(AdFormatLabel(format));
  info.NetworkName = cfg.networkName;
  info.NetworkPlacement = std::string(unit);
  info.Placement = std::string(placement);
  // Creative 2 becomes "house-2"; a negative index means no creative was chosen and leaves the
  // identifier empty.
  info.CreativeIdentifier = creative >= 0 ? Str("house-", creative) : "";
  info.Revenue = RevenueOf(format);
  info.RevenuePrecision = "exact";
  return info;
}

void LocalAdNetwork::SendPause(bool paused) {
  // The setting silences both the pause and the resume, so the app never gets one without the
  // other because of it.
  if (!cfg.pauseAppWhileShowing) return;
  if (Engine* engine = Engine::Current()) engine->SendApplicationPause(paused);
}

}  // namespace engine
