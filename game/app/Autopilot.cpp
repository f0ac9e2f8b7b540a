#include "game/app/Autopilot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/LoadWorldGUIB.h"
#include "game/screens/NameGUI.h"
#include "game/screens/RipGUIB.h"
#include "game/screens/WaitAdsGUIB.h"
#include "game/tutorial/TutorialManagerB.h"
#include "orvextension/gui/GUIController.h"

namespace game {
namespace {
constexpr float kScreenAnswerDelay = 1.0f;
}  // namespace

ENGINE_REGISTER_COMPONENT(Autopilot)

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {
// Farther than a frame of riding or falling can carry the rider: he was put there.
constexpr float kTeleportDistance = 4.0f;
Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }
}  // namespace

Biker* Autopilot::Rider() const {
  if (Biker* r = rider.get()) return r;
  GameplayManagerB* gm = GameplayManagerB::Ins();
  return gm ? gm->player.get() : nullptr;
}

Autopilot* Autopilot::Install() {
  if (Autopilot* existing = engine::GameObject::FindObjectOfType<Autopilot>(true)) return existing;
  engine::GameObject* go = engine::GameObject::Create("Autopilot");
  engine::DontDestroyOnLoad(go);
  engine::Log::Info("Autopilot: riding the course lines of the loaded stages");
  return go->AddComponent<Autopilot>();
}

void Autopilot::Follow(StageCourseB* c, size_t from) {
  course.Reset(c);
  index = from;
  finished = false;
  waitLeft = -1;
  holding = false;
}

void Autopilot::Release() {
  Input::SimulateAxis("Horizontal", 0);
  Input::SimulateAxis("Vertical", 0);
  lastStick = Vector2();
}

void Autopilot::PressJump() {
  Input::SimulateKeyDown(KeyCode::Space);
  jumpHeld = true;
  ++jumps;
}

bool Autopilot::Reached(const Vector3& pos) const {
  const auto& pts = course->points;
  const Vector3 target = Flat(pts[index].position);
  if ((Flat(pos) - target).magnitude() <= reachRadius) return true;
  // Passed it: beyond the point along the segment that leads to it, and close to the line.
  if (index == 0) return false;
  Vector3 seg = target - Flat(pts[index - 1].position);
  Vector3 off = Flat(pos) - target;
  return Vector3::Dot(off, seg) > 0 && off.magnitude() < 3 * reachRadius + 1;
}

void Autopilot::Steer(Biker* r, const Vector3& towards, float speed) {
  Vector3 d = Flat(towards - r->transform()->position());
  if (d.sqrMagnitude() < 1e-6f) {
    Release();
    return;
  }
  d = d.normalized();
  // Slower points: push only while below the share of the top speed (the stick wrapper
  // normalises what it reads, so the push itself cannot be shortened).
  if (speed < 1 && r->CurrentSpeed() > speed * r->MaxSpeed()) {
    Release();
    return;
  }
  // The rider turns the stick by the camera's yaw (Biker::GetMoveDirection); undo it.
  engine::Camera* cam = r->_mcamera.get() ? r->_mcamera.get() : engine::Camera::main();
  float yaw = cam ? cam->transform()->eulerAngles().y : 0.0f;
  Vector3 local = engine::Quaternion::Euler(0, -yaw, 0) * d;
  lastStick = Vector2(local.x, local.z);
  Input::SimulateAxis("Horizontal", lastStick.x);
  Input::SimulateAxis("Vertical", lastStick.y);
}

bool Autopilot::AnswerScreens() {
  // A house ad on screen: watched to its end, then closed.
  if (auto* running = engine::Engine::Current())
    if (auto* ads = running->GetSystem<engine::LocalAdNetwork>(); ads && ads->Showing()) {
      if (ads->RewardRemaining() <= 0 && ads->CanClose()) ads->Close();
      return true;
    }
  // The first start's help panel: read, then closed as its button would.
  // By index: closing runs hooks that may add or end panels.
  const auto& panels = TutorialManagerB::All();
  for (size_t i = 0; i < panels.size(); ++i) {
    engine::GameObject* go = panels[i]->gameObject();
    if (go && go->activeInHierarchy() && !go->IsDestroying()) panels[i]->Close();
  }
  using OrvExtension::GUI::GUIController;
  if (!GUIController::HasInstance()) return false;
  for (const auto& [name, ref] : GUIController::Ins()->InstantiatedGUIs()) {
    OrvExtension::GUI::BaseGUI* gui = ref.get();
    if (!gui || !gui->gameObject()->activeInHierarchy()) continue;
    auto* clear = dynamic_cast<ClearStageGUIB*>(gui);
    auto* rip = dynamic_cast<RipGUIB*>(gui);
    auto* naming = dynamic_cast<NameGUI*>(gui);
    // Other popups (rating, gift and shop offers, restart, new land) are declined; those that
    // close by themselves (loading, the ad break) are left alone.
    auto* popup = dynamic_cast<OrvExtension::GUI::BasePopupGUI*>(gui);
    if (popup && (dynamic_cast<WaitAdsGUIB*>(gui) || dynamic_cast<LoadWorldGUIB*>(gui))) popup = nullptr;
    if (!clear && !rip && !naming && !popup) continue;
    // These screens stop game time: wait in real time, long enough to be seen.
    screenShown += engine::Time::unscaledDeltaTime();
    if (screenShown < kScreenAnswerDelay) return true;
    screenShown = 0;
    if (clear) {
      clear->Next();
    } else if (rip) {
      rip->Replay();
    } else if (naming) {
      naming->ClickRandom();
      naming->ClickConfirm();
    } else {
      popup->Close();
    }
    return true;
  }
  screenShown = 0;
  return false;
}

void Autopilot::Update() {
  if (jumpHeld) {
    Input::SimulateKeyUp(KeyCode::Space);
    jumpHeld = false;
  }
  if (AnswerScreens()) {
    Release();
    return;
  }
  Biker* r = Rider();
  if (!r || !r->IsActivated() || !r->IsAlive()) {
    Release();
    haveLast = false;
    lost = true;
    return;
  }
  const Vector3 pos = r->transform()->position();
  // Back from a death or a load: wherever the rider stands now, as after a teleport.
  const bool teleported = lost || (haveLast && (pos - lastPos).magnitude() > kTeleportDistance);
  lost = false;
  lastPos = pos;
  haveLast = true;

  if (!course.alive() || teleported) {
    // Put somewhere (a start point, a respawn, another world): the nearest course, from
    // the first point still ahead on it.
    size_t i = 0;
    StageCourseB* c = StageCourseB::Nearest(pos, &i);
    if (!c) {
      Release();
      return;
    }
    Follow(c, i);
  }
  if (finished) {
    Release();
    return;
  }
  const auto* pts = &course->points;
  while (index < pts->size() && (holding || Reached(pos))) {
    const CoursePointB& p = (*pts)[index];
    if (engine::Transform* carrier = p.holdFor.get()) {
      // Riding with a platform or ship moves the rider off the point: keep standing anyway,
      // until the carrier is close and not moving away (a platform about to turn back at the
      // far edge is as good as gone).
      const float d = (Flat(carrier->position()) - Flat(p.holdAt)).magnitude();
      const bool closing = holding && d <= holdDistance + 1e-4f;
      holdDistance = d;
      holding = !(d <= p.holdRadius && closing);
      if (holding) {
        Release();
        return;
      }
    }
    if (p.wait > 0) {
      if (waitLeft < 0) waitLeft = p.wait;
      waitLeft -= engine::Time::deltaTime();
      if (waitLeft > 0) {
        Release();
        return;
      }
    }
    waitLeft = -1;
    if (p.jump && !jumpHeld) PressJump();
    ++index;
    if (index >= pts->size()) {
      StageCourseB* next = followNext ? course->next.get() : nullptr;
      if (!next || next->points.empty()) {
        finished = true;
        Release();
        return;
      }
      Follow(next, 0);
      pts = &course->points;
    }
  }
  if (index >= pts->size()) {
    Release();
    return;
  }
  const CoursePointB& target = (*pts)[index];
  Steer(r, target.position, target.speed);
}

void Autopilot::OnDisable() {
  Release();
  if (jumpHeld) Input::SimulateKeyUp(KeyCode::Space);
  jumpHeld = false;
  Input::ClearSimulatedAxis("Horizontal");
  Input::ClearSimulatedAxis("Vertical");
}

void Autopilot::OnDestroy() { OnDisable(); }

}  // namespace game
