// AppManagerB: the app start in the first scene. When first enabled it puts the loading
// screen in front of everything and tells it to wait for the first world; when that screen
// closes it starts the background music, asks for a name when none is stored, and then
// hands the game to the player: the rider is switched on and the play screen and the coin
// bar open. Also answers the rating screen's stars and the developer key N (name screen).
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "orvextension/Singleton.h"

namespace OrvExtension::GUI {
class BaseGUI;
}

namespace game {

class AppManagerB : public OrvExtension::Singleton<AppManagerB> {
 public:
  ENGINE_COMPONENT(AppManagerB)
  void Reflect(engine::FieldVisitor& v) override { v("bgSound", bgSound); }

  void OnEnable() override;
  void Update() override;

  // Handler of the rating screen's stars: logged and sent as "rate_app".
  void OnRate(int star);
  // Hands the game to the player, once.
  void CompleteLoad();

  std::shared_ptr<engine::AudioClip> bgSound;
  // False until CompleteLoad.
  bool IsLoaded = false;

 private:
  // The loading screen's close callback.
  void OnLoadingClosed();
  // Through IGameScreens; null when none opened.
  OrvExtension::GUI::BaseGUI* OpenNameScreen();
  static bool NameScreenOpen();
  // Without a loading screen the start still waits for the world.
  engine::Routine IEStartWithoutLoadingScreen();

  bool started = false;
};

// True once the world manager has placed the rider in the first world.
bool IsFirstWorldReady();

}  // namespace game
