/*
 * Sets up the device and the day counter once at start, and later decides when to ask for a
 * rating. Install hands OnGameStart to the engine as a hook; OnGameStart sets the frame rate,
 * keeps the screen awake and compares the stored login stamp with the clock. RateApp and
 * OpenGoogleStore share the stored rated flag: opening the store sets it, and RateApp then stops
 * prompting.
 */
#include "orvextension/GameExtensions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/services/Application.h"
#include "orvextension/OrvLogger.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/TimeFormat.h"
#include "orvextension/UiService.h"

namespace OrvExtension {

using engine::Log;
using engine::Str;

void GameExtensions::Install(engine::Engine& engine) {
  if (engine.StartupHooksRan()) {
    Log::Error("GameExtensions: Install came after the first scene started; call it right after building the engine");
    return;
  }
  engine.AddStartupHook(&GameExtensions::OnGameStart);
}

void GameExtensions::OnGameStart() {
  OrvLogger::Log("OrvExtension init game", engine::Color::green());
  SetMobileFPS();
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  engine::Application::SetKeepScreenAwake(true);
  CheckFirstSession();
}

// Reads the clock once, so the day test and the stored stamp use the same moment.
void GameExtensions::CheckFirstSession() { CheckFirstSession(engine::DateTime::Now()); }

void GameExtensions::CheckFirstSession(const engine::DateTime& now) {
  // A clock set back to an earlier day is not a new day; the stamp still follows the clock.
  IsFirstSessionInDay = DateTimeExtension::IsDayAfter(now, PlayerDatas::LastTimeLogin());
  if (IsFirstSessionInDay) PlayerDatas::SetDayLogin(engine::Mathf::SaturatingAdd(PlayerDatas::DayLogin(), 1));
  // Written after the day test, which needs the previous start's stamp. A second start on the same
  // day then finds equal days and leaves DayLogin alone.
  PlayerDatas::SetLastTimeLogin(now);
}

void GameExtensions::SetMobileFPS() { engine::Application::SetTargetFrameRate(engine::Screen::refreshRate()); }

// Judges the count as stored, so RateApp must raise it first.
bool GameExtensions::CanRate() {
  int count = PlayerDatas::RateCount();
  return count == 1 || count == 5;
}

void GameExtensions::RateApp() {
  // From a stored 0, the first call makes it 1 and prompts, calls two to four only count, and the
  // fifth prompts again. The count also rises for players who have already rated.
  PlayerDatas::SetRateCount(engine::Mathf::SaturatingAdd(PlayerDatas::RateCount(), 1));
  if (!CanRate() || PlayerDatas::IsRatedApp()) return;
  Service<IUiService>().OpenRateScreen();
}

std::string GameExtensions::StorePageURL() {
  const std::string& id = engine::Application::identifier();
  if (id.empty()) return {};
  return "https://play.google.com/store/apps/details?id=" + id;
}

void GameExtensions::OpenGoogleStore() {
  PlayerDatas::SetIsRatedApp(true);
  std::string url = StorePageURL();
  if (url.empty()) {
    Log::Error("GameExtensions: no package identifier set, so no store page to open; set Application::SetIdentifier");
    return;
  }
  engine::Application::OpenURL(url);
}

}  // namespace OrvExtension
