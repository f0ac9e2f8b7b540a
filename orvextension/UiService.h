// IUiService: what the utility library's screens ask of the game: the click sound of a
// pressable button (the game's sound manager plays it) and the rate screen (a game screen).
#pragma once

#include "engine/core/Log.h"
#include "orvextension/Services.h"

namespace OrvExtension {

class IUiService {
 public:
  class Null;
  virtual ~IUiService() = default;
  // A pressable button was clicked (and is not muted).
  virtual void PlayClickSound() = 0;
  // GameExtensions::RateApp decided that the player is asked to rate now.
  virtual void OpenRateScreen() = 0;
};

// Silent buttons, and no rate screen to open.
class IUiService::Null : public IUiService {
 public:
  void PlayClickSound() override {}
  void OpenRateScreen() override {
    engine::Log::Warning("GameExtensions: RateApp has no rate screen to open; provide an IUiService at start-up");
  }
};

}  // namespace OrvExtension
