// AppStartHooks: what the app start asks of the ad and remote-settings managers, as hooks
// the app sets once at launch. Unset, the start does not wait for them: the app-open ad
// counts as settled at once, the remote settings as fetched, and no banner is shown.
//
//   game::AppStartHooks::IsAOASettled = [] { return AdManager::Ins()->IsAOAShowed(); };
#pragma once

#include <functional>

namespace OrvExtension::GUI {
class BaseGUI;
}

namespace game {

struct AppStartHooks {
  // The first app-open ad has been shown and hidden, was refused, or its wait ran out.
  static inline std::function<bool()> IsAOASettled;
  // Seconds the ad manager waits for the first app-open ad (its remote setting).
  static inline std::function<float()> MaxTimeLoadAOAInStart;
  static inline std::function<bool()> IsFetchedDatas;
  static inline std::function<void()> ShowBanner;
  // Opens the name screen and answers it (its close callback is then set), or null when
  // there is none. Unset: the screen "NameGUI" by name through the screen manager.
  static inline std::function<OrvExtension::GUI::BaseGUI*()> OpenNameScreen;

  static constexpr float kDefaultMaxTimeLoadAOAInStart = 10.0f;

  static bool AOASettled() { return !IsAOASettled || IsAOASettled(); }
  static bool RemoteFetched() { return !IsFetchedDatas || IsFetchedDatas(); }
  static float MaxTimeLoadAOA() {
    return MaxTimeLoadAOAInStart ? MaxTimeLoadAOAInStart() : kDefaultMaxTimeLoadAOAInStart;
  }
  // Back to unset (tests).
  static void Reset() {
    IsAOASettled = nullptr;
    MaxTimeLoadAOAInStart = nullptr;
    IsFetchedDatas = nullptr;
    ShowBanner = nullptr;
    OpenNameScreen = nullptr;
  }
};

}  // namespace game
