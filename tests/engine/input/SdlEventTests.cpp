// The windowed path: SDL events (pushed by hand, on SDL's dummy video driver) become input.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

struct FocusRecorder : Component {
  std::vector<bool> focus, pause;
  void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
  void OnApplicationPause(bool paused) override { pause.push_back(paused); }
};

// Runs the engine against a real SDL window and event queue. The helpers fill in SDL events by
// hand and push them, and the next frame picks them up.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before SDL_Init, which picks the video driver. The dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("input", 0, 0, 100, 200, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EngineConfig config;
    config.headless = false;
    engine = std::make_unique<Engine>(config);
    engine->AddSystem(std::make_unique<InputSystem>(), engine::SystemOrder::Input);
    // Creating the window can queue events of its own; dropping them leaves each test with just
    // the events it pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Also runs when an assertion in SetUp failed, so the window may still be null. The engine goes
  // first, while the window and SDL still exist.
  void TearDown() override {
    engine.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // SDL copies the event into its queue, so a local one is enough. A result of 0 means it was
  // filtered out and a negative one is an error. A failed assertion leaves only this helper, not
  // the calling test.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    // Only the key code is filled in and the scancode stays zero, so keys have to be recognised by
    // sym.
    e.key.keysym.sym = sym;
    Push(e);
  }
  void Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.windowID = SDL_GetWindowID(window);
    Push(e);
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<Engine> engine;
};

TEST_F(SdlInputTest, KeysMouseWindowAndQuitEvents) {
  auto* recorder = GameObject::Create("recorder")->AddComponent<FocusRecorder>();
  Key(SDLK_SPACE, true);
  Key(SDLK_a, true);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = SDL_GetWindowID(window);
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 10;
  click.button.y = 20;
  Push(click);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // SDL counts y downwards from the top. In the window of height 200, y = 20 becomes 200 - 20 =
  // 180.
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 180, 0));  // bottom-left origin
  ASSERT_FALSE(Input::touchSupported());
  ASSERT_EQ(Input::touchCount(), 1);  // the mouse as finger 0
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 180));

  // Space gets a real key-up event but A does not; the lost focus is what releases A.
  Key(SDLK_SPACE, false);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::GetKey("a"));
  EXPECT_EQ(recorder->focus, (std::vector<bool>{false}));
  EXPECT_EQ(recorder->pause, (std::vector<bool>{true}));

  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  engine->RunFrames(1);
  EXPECT_EQ(recorder->focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(recorder->pause, (std::vector<bool>{true, false}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  engine->RunFrames(1);
  EXPECT_TRUE(engine->QuitRequested());
}

// The simulated and the device state of a key are tracked apart. Letting go in one leaves the key
// held by the other, and the up edge comes only when the last of them releases it.
TEST_F(SdlInputTest, SimulatedInputAddsToTheDevicesAndAKeyIsHeldWhileEitherHoldsIt) {
  Input::SimulateKeyDown(KeyCode::RightArrow);
  Key(SDLK_RIGHT, true);
  Key(SDLK_LEFT, true);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  Input::SimulateKeyUp(KeyCode::RightArrow);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow)) << "the keyboard still holds it";
  Key(SDLK_RIGHT, false);
  engine->RunFrames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
}

}  // namespace
}  // namespace engine
