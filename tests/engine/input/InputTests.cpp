/*
 * Drives the engine frame by frame with simulated keys, axes, mouse, touches, text and application
 * events, then checks what the static Input queries report. Each InputTest owns a fresh Engine
 * with an InputSystem added to it. The usual path is a few Simulate calls, then RunFrames to turn
 * them into the state of a frame, then queries or values that a component recorded during that
 * frame. Events queued before one RunFrames call belong to its first frame, so one-frame states
 * such as down, up and Began have to be read before the next frame runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

// The engine is a member, so it is built before the constructor body runs and destroyed after the
// destructor body. Console logging is therefore switched back on before the engine itself is torn
// down.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    Log::SetConsoleEnabled(false);
    // A name in front of :: is looked up among namespaces and types only, so engine::SystemOrder
    // still finds the namespace although the member is also called engine.
    engine.AddSystem(std::make_unique<InputSystem>(), engine::SystemOrder::Input);
  }
  ~InputTest() override { Log::SetConsoleEnabled(true); }
  Engine engine;
};

// Samples the input in Update, where game code reads it.
struct KeyProbe : Component {
  // One entry per Update call, so the index is the frame number. Using int stores the bool answers
  // as 0 and 1, which compare directly with the expected lists.
  std::vector<int> down, held, up;
  void Update() override {
    down.push_back(Input::GetKeyDown(KeyCode::Space));
    // Asks by name while the other two ask by key code, so both ways of naming the key must agree.
    held.push_back(Input::GetKey("space"));
    up.push_back(Input::GetKeyUp(KeyCode::Space));
  }
};

// Five frames give five samples. The key goes down before frame 1 and up before frame 4, so down
// is set at index 0, held at 0 to 2, and up at index 3, where held already reads 0.
TEST_F(InputTest, KeyIsPressedOnlyInTheFrameItWentDown) {
  auto* probe = GameObject::Create("probe")->AddComponent<KeyProbe>();
  Input::SimulateKeyDown(KeyCode::Space);
  engine.RunFrames(3);
  Input::SimulateKeyUp(KeyCode::Space);
  engine.RunFrames(2);
  EXPECT_EQ(probe->down, (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(probe->held, (std::vector<int>{1, 1, 1, 0, 0}));
  EXPECT_EQ(probe->up, (std::vector<int>{0, 0, 0, 1, 0}));
}

// Both edges of A arrive before the same frame. The edges must be kept apart from the final state,
// or a quick tap would leave no trace: A reads down and up, yet not held.
TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp) {
  Input::SimulateKeyDown(KeyCode::A);
  Input::SimulateKeyUp(KeyCode::A);
  Input::SimulateKeyDown(KeyCode::B);
  Input::SimulateKeyDown(KeyCode::B);  // a second down for a held key is no new press
  engine.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown("a"));
  EXPECT_TRUE(Input::GetKeyUp("a"));
  EXPECT_FALSE(Input::GetKey("a"));
  EXPECT_TRUE(Input::anyKeyDown());
  // With no new events B loses its down edge but stays held, so anyKey is still true while
  // anyKeyDown turns false.
  engine.RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown("b"));
  EXPECT_TRUE(Input::GetKey("b"));
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
}

// The two queries go through different functions but share one bad name, and a single log entry is
// expected for both. Polling a misspelt key every frame therefore doesn't flood the log.
TEST_F(InputTest, UnknownKeyNameAnswersFalseAndLogsOnce) {
  LogCapture log;
  EXPECT_FALSE(Input::GetKey("bogus"));
  EXPECT_FALSE(Input::GetKeyDown("bogus"));
  EXPECT_EQ(log.Count("unknown key name \"bogus\""), 1u);
}

TEST(KeyNames, NamesAndCodesRoundTrip) {
  struct Case { const char* name; KeyCode key; };
  for (Case c : {Case{"space", KeyCode::Space}, Case{"a", KeyCode::A}, Case{"left", KeyCode::LeftArrow},
                 Case{"F12", KeyCode::F12}, Case{"1", KeyCode::Alpha1}, Case{"left shift", KeyCode::LeftShift},
                 Case{"enter", KeyCode::Return}, Case{"z", KeyCode::Z}, Case{"bogus", KeyCode::None},
                 Case{"", KeyCode::None}})
    EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
  // Goes from code to name and back for the values from 1 up to, but not including, Count. Two
  // codes sharing a name would fail here, since the name can lead back to just one of them.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyName(key)), key) << KeyName(key);
  }
}

// Keys pulling the same way don't add up: D with the right arrow gives 1, not 2. Opposite keys
// cancel even across the two sets, as D with the left arrow gives 0, and the two axes don't affect
// each other.
TEST_F(InputTest, RawAxesFromArrowsAndWasdCancelWhenOpposite) {
  struct Case {
    std::vector<KeyCode> keys;
    float horizontal, vertical;
  };
  using K = KeyCode;
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{K::RightArrow}, 1, 0},
      {{K::LeftArrow}, -1, 0},
      {{K::LeftArrow, K::RightArrow}, 0, 0},
      {{K::A}, -1, 0},
      {{K::D, K::LeftArrow}, 0, 0},
      {{K::D, K::RightArrow}, 1, 0},
      {{K::UpArrow}, 0, 1},
      {{K::S}, 0, -1},
      {{K::W, K::DownArrow}, 0, 0},
      {{K::W, K::A}, -1, 1},
  };
  for (const Case& c : cases) {
    for (K k : c.keys) Input::SimulateKeyDown(k);
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << "case with " << c.keys.size() << " keys";
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << "case with " << c.keys.size() << " keys";
    // The keys are released and a frame is run so that the next case starts with nothing held.
    for (K k : c.keys) Input::SimulateKeyUp(k);
    engine.RunFrames(1);
  }
}

TEST_F(InputTest, SmoothedAxisEasesAndSnapsOnReversal) {
  Input::SimulateKeyDown(KeyCode::RightArrow);
  engine.RunFrames(10);  // 10 frames of 1/60 s at 3 units/s
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  // Thirty more frames would add 1.5 to the 0.5 reached so far; the axis has to stop at 1.
  engine.RunFrames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Release and opposite press fall into the same frame. The value drops to 0 first and then moves
  // one step of 3 / 60 = 0.05, giving -0.05; easing down from 1 would read 0.95 instead.
  Input::SimulateKeyUp(KeyCode::RightArrow);
  Input::SimulateKeyDown(KeyCode::LeftArrow);
  engine.RunFrames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);  // from 0, not from 1
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

// The override beats the held arrow for both readings and skips the easing: a single eased step
// could reach only -0.05, but GetAxis gives -0.25 at once. Clearing it brings back the key, which
// was held all along.
TEST_F(InputTest, AxisOverrideReplacesKeysUntilCleared) {
  Input::SimulateKeyDown(KeyCode::RightArrow);
  Input::SimulateAxis("Horizontal", -0.25f);
  engine.RunFrames(1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -0.25f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f);
  Input::ClearSimulatedAxis("Horizontal");
  engine.RunFrames(1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
  EXPECT_TRUE(log.Contains("unknown axis \"Sideways\"", LogLevel::Warning));
}

// The result lives in one static Touch that the next successful call overwrites, so use a returned
// pointer before looking up another finger. Returns nullptr when no listed touch has that id,
// which is why some callers assert on it first.
const Touch* FindFinger(int fingerId) {
  static Touch found;
  for (int i = 0; i < Input::touchCount(); ++i)
    if (Input::GetTouch(i).fingerId == fingerId) return &(found = Input::GetTouch(i));
  return nullptr;
}

// The ids 10 and 20 given to the Simulate calls are not the finger ids. Fingers are numbered from
// 0 in the order they begin, so 10 becomes finger 0 and 20 becomes finger 1.
TEST_F(InputTest, TouchesKeepTheirFingerIdsAcrossFrames) {
  Input::SimulateTouchBegan(10, {10, 10});
  Input::SimulateTouchBegan(20, {50, 50});
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  // The delta is the new position minus that of the previous frame: (60 - 50, 45 - 50) = (10, -5).
  // Finger 0 got no event and turns from Began to Stationary.
  Input::SimulateTouchMoved(20, {60, 45});
  engine.RunFrames(1);
  ASSERT_NE(FindFinger(1), nullptr);
  EXPECT_EQ(FindFinger(1)->phase, TouchPhase::Moved);
  EXPECT_EQ(FindFinger(1)->deltaPosition, Vector2(10, -5));
  EXPECT_EQ(FindFinger(0)->phase, TouchPhase::Stationary);

  Input::SimulateTouchEnded(10);
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 2);  // an ended touch is listed in the frame it ends
  EXPECT_EQ(FindFinger(0)->phase, TouchPhase::Ended);

  // The ended touch is gone one frame later. The remaining one moves to index 0 but keeps finger
  // id 1, so an index must not be used to follow a finger.
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 45));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  Input::SimulateTouchBegan(30, {5, 5});  // a new finger takes the freed lowest number
  engine.RunFrames(1);
  ASSERT_NE(FindFinger(0), nullptr);
  EXPECT_EQ(FindFinger(0)->phase, TouchPhase::Began);
  EXPECT_EQ(FindFinger(1)->phase, TouchPhase::Stationary);

  // Only two touches are listed, so index 5 gives a placeholder whose finger id is also 0. The
  // logged error is what tells it apart from a real finger 0.
  LogCapture log;
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
  EXPECT_TRUE(log.Contains("out of range", LogLevel::Error));
}

// Unlike a key, a touch has a single phase per frame, so the end is held back: frame 1 shows
// Began, frame 2 Ended, and frame 3 lists nothing.
TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
  Input::SimulateTouchBegan(1, {3, 4});
  Input::SimulateTouchEnded(1);
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseActsAsFingerZeroWithoutATouchScreen) {
  Input::SetTouchSupported(false);
  Input::SimulateMouseMove({100, 200});
  Input::SimulateMouseButton(0, true);
  engine.RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));

  Input::SimulateMouseMove({110, 190});
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  // The right button goes down as the left one is released, so the one listed touch is the left
  // button's ending. A frame later the right button is still held, yet no touch is listed.
  Input::SimulateMouseButton(0, false);
  Input::SimulateMouseButton(1, true);  // only the left button is a finger
  engine.RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseIsNoFingerOnATouchScreenOrWhenSwitchedOff) {
  for (bool touchScreen : {true, false}) {
    Input::SetTouchSupported(touchScreen);
    // The expression equals touchScreen, so each pass rules out the mouse finger for a different
    // reason: first because a touch screen is present, then because the simulation is switched
    // off.
    Input::SetSimulateMouseWithTouches(!touchScreen ? false : true);
    Input::SimulateMouseButton(0, true);
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0) << "touch screen " << touchScreen;
    // Releases the button so that the second pass begins with a fresh press.
    Input::SimulateMouseButton(0, false);
    engine.RunFrames(1);
  }
}

// Appends every notification, so a repeated one shows up as an extra entry. The order between
// focus and pause events is not recorded.
struct AppEventRecorder : Component {
  std::vector<bool> focus, pause;
  void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
  void OnApplicationPause(bool paused) override { pause.push_back(paused); }
};

TEST_F(InputTest, FocusAndPauseReachComponentsAndFocusLossReleasesInput) {
  auto* recorder = GameObject::Create("recorder")->AddComponent<AppEventRecorder>();
  // Neither the key nor the touch is ever released by a Simulate call; losing focus has to do it.
  Input::SimulateKeyDown(KeyCode::RightArrow);
  Input::SimulateTouchBegan(1, {1, 1});
  engine.RunFrames(2);

  Input::SimulateFocus(false);
  Input::SimulateFocus(false);  // no change: not sent again
  Input::SimulatePause(true);
  engine.RunFrames(1);
  EXPECT_EQ(recorder->focus, (std::vector<bool>{false}));
  EXPECT_EQ(recorder->pause, (std::vector<bool>{true}));
  EXPECT_FALSE(Input::applicationFocused());
  // Nothing stays held while the game is in the background.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  // The touch closes as Canceled rather than Ended, so game code can tell an interruption from a
  // lifted finger. It is still listed for that one frame.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

  Input::SimulatePause(false);
  Input::SimulateFocus(true);
  engine.RunFrames(1);
  EXPECT_EQ(recorder->focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(recorder->pause, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Input::applicationFocused());
}

TEST_F(InputTest, F12AsksTheRendererForADatedScreenshotInTheDataFolder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bp-input-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
  // the real directory name afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::filesystem::path folder = pattern;
  DataFolder::Set(folder);
  std::vector<std::string> paths;
  // The handler refers to the local paths vector, so it must be removed before that vector goes
  // away. It only records the path and writes no file.
  Input::SetScreenshotHandler([&](const std::string& path) { paths.push_back(path); });

  Input::SimulateKeyDown(KeyCode::F12);
  engine.RunFrames(3);  // held: one screenshot only
  ASSERT_EQ(paths.size(), 1u);
  std::filesystem::path shot = paths[0];
  // The screenshots folder must already exist when the handler has been called, though nothing in
  // this test creates it.
  EXPECT_EQ(shot.parent_path(), DataFolder::Get() / "screenshots");
  EXPECT_TRUE(std::filesystem::is_directory(shot.parent_path()));
  EXPECT_EQ(shot.extension(), ".png");
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // file name begins with this prefix.
  EXPECT_EQ(shot.filename().string().rfind("screenshot-20", 0), 0u) << shot;

  Input::SetScreenshotHandler(nullptr);
  LogCapture log;
  EXPECT_EQ(Input::TakeScreenshot(), "");
  EXPECT_TRUE(log.Contains("no renderer", LogLevel::Warning));

  // The data folder is reset before the directory is deleted, so it doesn't go on naming a path
  // that is gone.
  DataFolder::Set({});
  std::filesystem::remove_all(folder);
}

// Text sent in pieces before one frame is joined in order, "ab" and "c" giving "abc". Neither text
// nor wheel has a release event, so the next frame has to clear both by itself.
TEST_F(InputTest, TextAndWheelLastOneFrame) {
  Input::SimulateText("ab");
  Input::SimulateText("c");
  Input::SimulateMouseWheel({0, 2});
  engine.RunFrames(1);
  EXPECT_EQ(Input::inputString(), "abc");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  engine.RunFrames(1);
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

}  // namespace
}  // namespace engine
