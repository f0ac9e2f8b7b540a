// A player for the journey tests: the shipped game started as the binary starts it, driven
// only by fingers on the screen (taps on buttons where their rectangles are, a finger held on
// the movement stick) and by typed text. It reads the game to know where things are and what
// is shown, as a player's eyes would, and never calls the game to act.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/ads/LocalAdOverlay.h"
#include "api/connectivity/NoInternetGUI.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/app/GameApp.h"
#include "game/app/StageCourseB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/GUIController.h"
#include "tests/engine/render/ShotSupport.h"

namespace game::journey {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The screen under a finger at `point` is `target` or lies inside it.
inline bool Covers(GameObject* target, Vector2 point) {
  for (GameObject* hit = engine::EventSystem::RaycastTopmost(point); hit;) {
    if (hit == target) return true;
    engine::Transform* parent = hit->transform()->parent();
    hit = parent ? parent->gameObject() : nullptr;
  }
  return false;
}

inline std::string NameAt(Vector2 point) {
  GameObject* hit = engine::EventSystem::RaycastTopmost(point);
  return hit ? hit->name() : std::string("nothing");
}

// A descendant of `root` (or root itself) by name, active or not.
inline GameObject* FindNamed(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  engine::Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (GameObject* found = FindNamed(t->GetChild(i)->gameObject(), name)) return found;
  return nullptr;
}

class JourneyPlayer {
 public:
  // Starts the game in `dataDir`, headless unless BP_SHOT_DIR names a folder for pictures
  // (then in a window, one picture per Shot).
  explicit JourneyPlayer(const std::string& dataDir) {
    shotDir = bptest::ShotDir();
    GameOptions options;
    options.headless = shotDir.empty();
    options.dataDir = dataDir;
    options.seed = 7;
    // Thirty frames a second, as a slow phone runs: half the frames of the default, so the
    // minutes of a journey (ads play for real seconds) stay cheap under the sanitizers.
    options.fixedDt = 1.0 / 30.0;
    // The pictures show the very ride the headless journey takes.
    options.fixedClockInWindow = true;
    int exitCode = 0;
    eng = StartGame(options, exitCode, &renderer);
    // A window run keeps the connectivity check (headless ones switch it off), and this
    // machine has no internet: its popup would cover every step. It has tests of its own.
    if (eng && !options.headless)
      for (auto* check : GameObject::FindObjectsOfType<API::Connectivity::NoInternetGUI>(true)) check->SetEnabled(false);
  }
  ~JourneyPlayer() {
    if (eng) eng->SendApplicationQuit();
  }

  bool Started() const { return eng != nullptr; }
  engine::Engine& Engine() { return *eng; }

  // --- Looking.
  template <class T>
  T* Screen() const {
    using OrvExtension::GUI::GUIController;
    if (!GUIController::HasInstance()) return nullptr;
    for (const auto& [name, gui] : GUIController::Ins()->InstantiatedGUIs())
      if (T* screen = dynamic_cast<T*>(gui.get())) return screen;
    return nullptr;
  }
  template <class T>
  T* OpenScreen() const {
    T* screen = Screen<T>();
    return screen && screen->gameObject()->activeInHierarchy() ? screen : nullptr;
  }
  static Biker* Rider() {
    GameplayManagerB* gm = GameplayManagerB::Ins();
    return gm ? gm->Player() : nullptr;
  }
  engine::LocalAdNetwork* Ads() { return eng->GetSystem<engine::LocalAdNetwork>(); }
  const engine::LocalAdNetwork::ShowingAd* AdShown() {
    engine::LocalAdNetwork* ads = Ads();
    return ads ? ads->Showing() : nullptr;
  }
  // The player's screen time, real seconds.
  static float Now() { return engine::Time::unscaledTime(); }

  // --- Frames. Each frame also deals with what a player deals with on the way: a house ad
  // is watched to its end (a rewarded one until it has paid) and closed with its button.
  void Frame() {
    eng->Frame();
    if (handleAds) CloseFinishedAd();
  }
  void Wait(float seconds) {
    const float until = Now() + seconds;
    while (Now() < until) Frame();
  }
  // Runs until `done` holds; false (with a test failure naming `what`) after `seconds`.
  bool WaitFor(const std::function<bool()>& done, float seconds, const std::string& what) {
    const float until = Now() + seconds;
    while (!done()) {
      if (Now() > until) {
        ADD_FAILURE() << "waited " << seconds << " s for " << what << "; on screen: " << OnScreen();
        return false;
      }
      Frame();
    }
    return true;
  }
  // The open screens and the ad shown, for failure messages.
  std::string OnScreen() {
    using OrvExtension::GUI::GUIController;
    std::string out;
    if (GUIController::HasInstance())
      for (const auto& [name, gui] : GUIController::Ins()->InstantiatedGUIs())
        if (gui && gui->gameObject()->activeInHierarchy()) out += name + " ";
    if (const auto* ad = AdShown()) out += "an ad (format " + std::to_string(static_cast<int>(ad->format)) + ")";
    return out.empty() ? "nothing" : out;
  }
  int AdsClosed(engine::AdFormat format) const {
    int n = 0;
    for (engine::AdFormat f : closedAds) n += f == format ? 1 : 0;
    return n;
  }
  int RewardedAdsWatched() const { return rewardedWatched; }
  // Leaves ads on screen for the test to handle (and back).
  void SetHandleAds(bool value) { handleAds = value; }

  // --- Fingers.
  // A tap on `target` at the centre of its rectangle, once it is the thing under the finger
  // there (screens animate in and take no touches until they stand).
  bool Tap(GameObject* target, const std::string& what, float patience = 3.0f) {
    if (!target) {
      ADD_FAILURE() << "nothing to tap for " << what;
      return false;
    }
    auto* rect = target->GetComponent<engine::RectTransform>();
    if (!rect) {
      ADD_FAILURE() << what << " has no rectangle on screen";
      return false;
    }
    Vector2 at;
    auto* selectable = target->GetComponent<engine::Selectable>();
    engine::Rect last;
    auto reachable = [&] {
      if (!target->activeInHierarchy()) return false;
      // A button of a screen still animating in moves (or does not answer yet): a finger
      // waits until it stands still.
      const engine::Rect now = rect->WorldRect();
      const bool still = (now.center() - last.center()).sqrMagnitude() < 0.01f && std::fabs(now.width - last.width) < 0.1f;
      last = now;
      at = now.center();
      return still && Covers(target, at) && (!selectable || selectable->IsInteractable());
    };
    const float until = Now() + patience;
    while (!reachable()) {
      if (Now() > until) {
        ADD_FAILURE() << "could not tap " << what << " ('" << target->name() << "'): "
                      << (target->activeInHierarchy() ? "'" + NameAt(at) + "' covers it" : "it is not shown");
        return false;
      }
      Frame();
    }
    engine::Input::SimulateTouchBegan(kTapFinger, at);
    Frame();
    engine::Input::SimulateTouchEnded(kTapFinger);
    Frame();
    return true;
  }
  bool Tap(engine::Component* target, const std::string& what, float patience = 3.0f) {
    return Tap(target ? target->gameObject() : nullptr, what, patience);
  }
  void Type(const std::string& text) {
    engine::Input::SimulateText(text);
    Frame();
  }
  void PressKey(engine::KeyCode key) {
    engine::Input::SimulateKeyDown(key);
    Frame();
    engine::Input::SimulateKeyUp(key);
    Frame();
  }

  // --- The stick. A finger lands in the stick's area and pushes from there.
  ControlPositionJoyStick* Stick() const { return GameObject::FindObjectOfType<ControlPositionJoyStick>(); }
  bool StickHeld() const { return stickDown; }
  bool PressStick() {
    ControlPositionJoyStick* wrapper = Stick();
    if (!wrapper) {
      ADD_FAILURE() << "the scene has no movement stick";
      return false;
    }
    engine::Rect area = wrapper->GetComponent<engine::RectTransform>()->WorldRect();
    stickAt = Vector2(area.xMin() + area.width * 0.5f, area.yMin() + area.height * 0.45f);
    // A screen that has just closed may still be fading out over it.
    const float until = Now() + 1.0f;
    while (!Covers(wrapper->gameObject(), stickAt)) {
      if (Now() > until) {
        ADD_FAILURE() << "the stick's area is covered by '" << NameAt(stickAt) << "'";
        return false;
      }
      Frame();
    }
    engine::Input::SimulateTouchBegan(kStickFinger, stickAt);
    stickDown = true;
    stickPush = Vector2::zero();
    Frame();
    return true;
  }
  // Pushes the finger `push` base radii from where it landed (0..1 steers, past 1 drags the
  // base along).
  void Push(Vector2 push) {
    if (!stickDown || (push - stickPush).sqrMagnitude() < 1e-6f) return;
    stickPush = push;
    engine::Input::SimulateTouchMoved(kStickFinger, stickAt + push * StickRadius());
  }
  void ReleaseStick() {
    if (!stickDown) return;
    engine::Input::SimulateTouchEnded(kStickFinger);
    stickDown = false;
    Frame();
  }
  float StickRadius() const {
    ControlPositionJoyStick* wrapper = Stick();
    engine::Joystick* stick = wrapper ? wrapper->_mJoyStick.get() : nullptr;
    return stick && stick->background() ? stick->background()->size().y * 0.5f : 100.0f;
  }
  // The push that heads the rider towards `target` as seen from the camera.
  static Vector2 PushTowards(const Vector3& target, float strength = 0.9f) {
    Biker* rider = Rider();
    if (!rider) return Vector2::zero();
    Vector3 d = target - rider->transform()->position();
    d.y = 0;
    if (d.sqrMagnitude() < 1e-6f) return Vector2::zero();
    d = d.normalized();
    engine::Camera* cam = rider->_mcamera.get() ? rider->_mcamera.get() : engine::Camera::main();
    const float yaw = cam ? cam->transform()->eulerAngles().y : 0.0f;
    const Vector3 local = engine::Quaternion::Euler(0, -yaw, 0) * d;
    return Vector2(local.x, local.z) * strength;
  }

  // A second finger on the jump button (or any held button) for one frame.
  bool TapJump(GameObject* jumpButton) { return Tap(jumpButton, "the jump button", 0.5f); }

  // After a detour off the line the rider picks the line up again from where he is.
  void ForgetCourse() { course.Reset(nullptr); }

  // --- Riding the stages' course lines with the stick (and the jump button at their jump
  // points) for one frame. Answers false while the rider cannot ride (not there, dead, a
  // screen in front); the finger is lifted then.
  bool RideAlongCourse(GameObject* jumpButton) {
    Biker* rider = Rider();
    if (!rider || !rider->IsActivated() || !rider->IsAlive() || engine::Time::timeScale() == 0) {
      ReleaseStick();
      course.Reset(nullptr);
      return false;
    }
    if (!stickDown && !PressStick()) return false;
    const Vector3 pos = rider->transform()->position();
    auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    // Put somewhere new (a start point, a revive, another world): the nearest line again.
    if (!course || (flat(pos) - flat(lastPos)).magnitude() > 4.0f) {
      course.Reset(StageCourseB::Nearest(pos, &point));
      waitLeft = -1;
    }
    lastPos = pos;
    if (!course) {
      Push(Vector2::zero());
      Frame();
      return true;
    }
    while (course && point < course->points.size()) {
      const CoursePointB& p = course->points[point];
      const Vector3 target = flat(p.position);
      bool reached = (flat(pos) - target).magnitude() <= 1.0f;
      if (!reached && point > 0) {
        Vector3 seg = target - flat(course->points[point - 1].position);
        Vector3 off = flat(pos) - target;
        reached = Vector3::Dot(off, seg) > 0 && off.magnitude() < 4.0f;
      }
      if (!reached) break;
      if (p.wait > 0) {
        if (waitLeft < 0) waitLeft = p.wait;
        waitLeft -= engine::Time::deltaTime();
        if (waitLeft > 0) {
          Push(Vector2::zero());
          Frame();
          return true;
        }
      }
      waitLeft = -1;
      if (p.jump && jumpButton) TapJump(jumpButton);
      if (++point >= course->points.size()) {
        course.Reset(course->next.get());
        point = 0;
      }
    }
    if (!course) {
      Push(Vector2::zero());
      Frame();
      return true;
    }
    const CoursePointB& target = course->points[point];
    const bool holdBack = target.speed < 1 && rider->CurrentSpeed() > target.speed * rider->MaxSpeed();
    Push(holdBack ? Vector2::zero() : PushTowards(target.position));
    Frame();
    return true;
  }

  // --- Pictures.
  bool Shooting() const { return !shotDir.empty() && renderer; }
  void Shot(const std::string& name) {
    if (!Shooting()) return;
    Frame();
    Frame();
    EXPECT_TRUE(renderer->SaveScreenshot(shotDir + "/" + name + ".png")) << name;
  }

 private:
  void CloseFinishedAd() {
    const engine::LocalAdNetwork::ShowingAd* ad = AdShown();
    if (!ad) return;
    engine::LocalAdNetwork* ads = Ads();
    if (!ads->CanClose() || ads->RewardRemaining() > 0) return;
    auto* overlay = GameObject::FindObjectOfType<API::Ads::LocalAdOverlay>();
    GameObject* close = overlay ? FindNamed(overlay->gameObject(), "Close") : nullptr;
    if (!close || !close->activeInHierarchy()) return;
    const engine::AdFormat format = ad->format;
    if (format == engine::AdFormat::Rewarded) ++rewardedWatched;
    handleAds = false;  // the tap runs frames of its own
    if (Tap(close, "the ad's close button")) closedAds.push_back(format);
    handleAds = true;
  }

  static constexpr int kStickFinger = 1;
  static constexpr int kTapFinger = 2;
  std::unique_ptr<engine::Engine> eng;
  engine::RenderSystem* renderer = nullptr;
  std::string shotDir;
  bool handleAds = true;
  bool stickDown = false;
  Vector2 stickAt;
  Vector2 stickPush;
  std::vector<engine::AdFormat> closedAds;
  int rewardedWatched = 0;
  engine::Ref<StageCourseB> course;
  size_t point = 0;
  float waitLeft = -1;
  Vector3 lastPos;
};

}  // namespace game::journey
