#include "game/app/GameApp.h"
#include "game/app/ServiceWiring.h"
#include "api/connectivity/NoInternetGUI.h"

#include "game/app/Autopilot.h"
#include "game/app/RunStats.h"
#include "game/bots/ParkourBotManager.h"
#include "game/world/WorldManager.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessSignals.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Application.h"
#include "engine/tween/TweenSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "orvextension/GameExtensions.h"

namespace game {

std::unique_ptr<engine::Engine> StartGame(const GameOptions& options, int& exitCode, engine::RenderSystem** rendererOut) {
  using namespace engine;
  exitCode = 0;
  if (rendererOut) *rendererOut = nullptr;
  // A write past a file size limit fails and is logged like a full disk.
  ProcessSignals::IgnoreFileSizeSignal();
  if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
  if (std::string holder; !DataFolder::Lock(&holder)) {
    Log::Error(Str("bikeparkour: the data folder '", DataFolder::Get().string(), "' is in use by ", holder,
                   ", another running game. One game at a time can use a data folder: close the other one, or "
                   "pass --data-dir with another folder"));
    exitCode = 1;
    return nullptr;
  }
  if (options.seed) Random::InitState(*options.seed);

  if (options.headless && !options.screenshot.empty()) {
    Log::Error("bikeparkour: --screenshot needs a window; drop --headless (under Xvfb for machines without a display)");
    exitCode = 2;
    return nullptr;
  }
  if (!options.screenshot.empty() && options.frames <= 0) {
    Log::Error("bikeparkour: --screenshot needs --frames N, the frame to take");
    exitCode = 2;
    return nullptr;
  }

  EngineConfig config;
  config.headless = options.headless;
  config.fixedFrameTime = options.headless || options.fixedClockInWindow ? options.fixedDt : 0.0;
  config.maximumDeltaTime = options.maxDt;
  auto engine = std::make_unique<Engine>(config);
  Application::SetVersion(GameVersion());
  engine->AddSystem(std::make_unique<InputSystem>(), SystemOrder::Input);
  engine->AddSystem(std::make_unique<PhysicsSystem>(), SystemOrder::Physics);
  TweenSystem::Install(*engine);
  // Once per launch, between the first scene's Awake and OnEnable.
  OrvExtension::GameExtensions::Install(*engine);
  WireServices();
  // Walkable geometry for the navigation bake comes from the objects' meshes.
  NavMeshSource::SetMeshLookup([](GameObject* go) -> std::shared_ptr<const Mesh> {
    auto* filter = go->GetComponent<MeshFilter>();
    return filter ? std::shared_ptr<const Mesh>(filter->sharedMesh()) : nullptr;
  });
  // Headless (and without a device) sound keeps its state silently.
  engine->AddSystem(std::make_unique<AudioSystem>(AudioSystemConfig{options.headless && !options.soundDevice}),
                    SystemOrder::Audio);
  Log::Info(Str("bikeparkour ", GameVersion(), ": data folder ", DataFolder::Get().string(),
                options.headless ? ", headless" : ""));
  RenderSystem* renderer = nullptr;
  if (!options.headless) {
    RenderConfig window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    if (auto created = RenderSystem::Create(window)) {
      renderer = created.get();
      engine->AddSystem(std::move(created), SystemOrder::Render);
      Input::SetScreenshotHandler([renderer](const std::string& path) { renderer->RequestScreenshot(path); });
    } else if (!options.screenshot.empty()) {
      Log::Error("bikeparkour: no window could be opened, so no screenshot can be taken");
      exitCode = 1;
      return nullptr;
    } else {
      Log::Warning("bikeparkour: no window could be opened; running without one");
    }
  }

  // Opening the store up front reports a damaged settings file before play starts.
  PlayerPrefs::Store();

  // A world's scene holds no camera, rider or managers: a world's name starts the first
  // scene with that world beside it.
  const std::vector<std::string> worlds = WorldManager::CatalogueWorldNames();
  const bool world = std::find(worlds.begin(), worlds.end(), options.scene) != worlds.end();
  WorldManager::SetStartWorld(world ? options.scene : "");
  const std::string first = options.scene.empty() || world ? "Main" : options.scene;
  const std::vector<std::string> scenes = SceneManager::SceneNames();
  if (std::find(scenes.begin(), scenes.end(), first) == scenes.end()) {
    std::string startable;
    for (const std::string& name : scenes)
      if (std::find(worlds.begin(), worlds.end(), name) == worlds.end()) startable += (startable.empty() ? "" : ", ") + name;
    std::string worldList;
    for (const std::string& name : worlds) worldList += (worldList.empty() ? "" : ", ") + name;
    Log::Error(Str("bikeparkour: there is no scene '", first, "'; --scene takes a scene that can start (", startable,
                   ") or a world's name (", worldList, ")"));
    exitCode = 1;
    return nullptr;
  }
  if (world) Log::Info(Str("bikeparkour: starting in the world ", options.scene));
  if (!SceneManager::LoadScene(first)) {
    Log::Error(Str("bikeparkour: the first scene '", first, "' could not be loaded; see the lines above"));
    exitCode = 1;
    return nullptr;
  }
  if (options.autoplay) game::Autopilot::Install();
  if (!options.checkAddress.empty()) API::Connectivity::NoInternetGUI::SetCheckAddress(options.checkAddress);
  if (options.bots >= 0) {
    // The whole crowd joins at the start and keeps its number.
    if (auto* bots = ParkourBotManager::instance()) bots->startBotNum = bots->maxBot = options.bots;
    else Log::Warning(Str("bikeparkour: --bots ", options.bots, " has no effect: the first scene '", first, "' has no bots"));
  }
  if (options.headless) {
    // Headless runs (tests, servers) keep off the outside network.
    for (auto* check : GameObject::FindObjectsOfType<API::Connectivity::NoInternetGUI>(true)) check->SetEnabled(false);
    Log::Info("bikeparkour: headless, so the connectivity check is off");
  }
  if (rendererOut) *rendererOut = renderer;
  return engine;
}

int RunGame(const GameOptions& options) {
  using namespace engine;
  int exitCode = 0;
  RenderSystem* renderer = nullptr;
  // Without a window nothing turns SIGTERM or SIGINT into a quit event: stop between frames.
  // Headless, from the start, so that a signal during the start-up is not lost either.
  if (options.headless) ProcessSignals::CatchQuitSignals();
  std::unique_ptr<Engine> running = StartGame(options, exitCode, &renderer);
  if (!running) return exitCode;
  Engine& engine = *running;
  if (!renderer && !options.headless) ProcessSignals::CatchQuitSignals();

  // --frames 0 runs until quit: the window is closed, or (headless) a signal comes or the
  // autoplay has ridden the last stage.
  const bool untilQuit = options.frames == 0;
  const int frames = options.frames;
  engine::Ref<Autopilot> pilot = options.autoplay ? Autopilot::Install() : nullptr;
  // The frame holds copies of what it reads and shares the counters: in the browser the loop
  // never returns here, and this function's stack is reused while the game runs.
  auto ran = std::make_shared<int>(0);
  auto stats = std::make_shared<RunStats>();
  Application::RunMainLoop(
      [e = &engine, renderer, untilQuit, frames, ran, stats, pilot, measure = options.stats,
       screenshot = options.screenshot] {
        if (e->QuitRequested() || ProcessSignals::QuitSignal() != 0 || (!untilQuit && *ran >= frames)) return false;
        if (untilQuit && !renderer && pilot.alive() && pilot->IsFinished()) {
          Log::Info("bikeparkour: the autoplay has ridden the last stage");
          return false;
        }
        if (renderer && !screenshot.empty() && *ran == frames - 1) renderer->RequestScreenshot(screenshot);
        if (measure) stats->BeginFrame();
        e->Frame();
        if (measure) stats->EndFrame(renderer);
        ++*ran;
        PlayerPrefs::Tick();
        return true;
      },
      renderer != nullptr);
  if (int signal = ProcessSignals::QuitSignal())
    Log::Info(Str("bikeparkour: ", signal == SIGINT ? "SIGINT" : "SIGTERM", " received; stopping cleanly"));
  engine.SendApplicationQuit();
  Log::Info(Str("bikeparkour: ran ", *ran, " frames"));
  if (!options.screenshot.empty()) Log::Info(Str("bikeparkour: screenshot written to ", options.screenshot));
  if (options.stats) stats->Print(std::cout);
  return 0;
}

}  // namespace game
