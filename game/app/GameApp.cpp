#include "game/app/GameApp.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Application.h"
#include "engine/math/Random.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"

namespace game {

int RunGame(const GameOptions& options) {
  using namespace engine;
  if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
  if (options.seed) Random::InitState(*options.seed);

  EngineConfig config;
  config.headless = options.headless;
  config.fixedFrameTime = options.headless ? options.fixedDt : 0.0;
  Engine engine(config);
  Application::SetVersion(GameVersion());
  // Input first in every frame: platform events, then the state components read.
  engine.AddSystem(std::make_unique<InputSystem>(), -100);
  // Sound mixes last in the frame; headless (and without a device) it keeps state silently.
  engine.AddSystem(std::make_unique<AudioSystem>(AudioSystemConfig{options.headless}), 1000);
  Log::Info(Str("bikeparkour ", GameVersion(), ": data folder ", DataFolder::Get().string(),
                options.headless ? ", headless" : ""));
  if (!options.headless) Log::Warning("Window mode is not available in this build yet; running headless");

  // Opening the store up front reports a damaged settings file before play starts.
  PlayerPrefs::Store();

  const std::string first = options.scene.empty() ? "Main" : options.scene;
  if (!SceneManager::LoadScene(first)) {
    Log::Error(Str("bikeparkour: the first scene '", first, "' could not be loaded; see the lines above"));
    return 1;
  }

  const int frames = options.frames > 0 ? options.frames : 600;
  engine.RunFrames(frames);
  engine.SendApplicationQuit();
  Log::Info(Str("bikeparkour: ran ", frames, " frames"));
  return 0;
}

}  // namespace game
