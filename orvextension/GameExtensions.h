// GameExtensions: the start-up routine of the utility library (frame rate, screen never
// sleeps, first start of the day), the rating prompt counter and the store page.
//
// The game installs the start-up routine once, when it builds its engine:
//   OrvExtension::GameExtensions::Install(engine);
// The rate screen is the game's own; RateApp opens it through IUiService.
#pragma once

#include <string>

#include "engine/core/DateTime.h"

namespace engine {
class Engine;
}

namespace OrvExtension {

class GameExtensions {
 public:
  // Set once per start by CheckFirstSession: this start is the first on its calendar day.
  static inline bool IsFirstSessionInDay = false;

  // Registers OnGameStart as a start-up hook of `engine`: it then runs once, after the first
  // scene's objects are created and awake and before any is first enabled. Call before the
  // first scene loads; a later call is refused with a log line.
  static void Install(engine::Engine& engine);

  static void OnGameStart();
  // `now` is the device's local time; tests pass their own.
  static void CheckFirstSession();
  static void CheckFirstSession(const engine::DateTime& now);
  static void SetMobileFPS();

  // Counts a chance to rate; opens the rate screen at the 1st and 5th chance unless the
  // player already went to the store page.
  static void RateApp();
  static bool CanRate();

  // Marks the app rated, then opens this app's store page (by its package identifier).
  static void OpenGoogleStore();
  // The address OpenGoogleStore opens; empty when no package identifier is set.
  static std::string StorePageURL();
};

}  // namespace OrvExtension
