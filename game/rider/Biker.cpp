/*
 * Stick events, the frame update and the physics step drive the rider through one shared set of
 * speeds and flags. The stick handler turns the rider and sets currentSpeed; Update probes for
 * walls and ground, reads jump and flight input and writes charVelocity.y; UpdateMovement joins
 * these with envForce into the body's velocity. Forward motion is the heading times currentSpeed,
 * so only the vertical part of charVelocity reaches the body. isActivated gates stick, actions and
 * movement, while isAlive gates only stick and actions, so a dead rider still falls.
 */
#include "game/rider/Biker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/camera/CameraRotator.h"
#include "game/data/DataManagerB.h"
#include "game/rider/BikerGraphic.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/IGroundObject.h"
#include "game/rider/InputManagerB.h"
#include "orvextension/audio/AudioItem.h"
#include "orvextension/audio/AudioManager.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER_COMPONENT(Biker)

namespace {
// Steps from a toward b by at most d and lands exactly on b: with d = 2, 5 toward 0 gives 3, and 1
// toward 0 gives 0.
float MoveTowards(float a, float b, float d) { return std::fabs(b - a) <= d ? b : a + (b > a ? d : -d); }
constexpr float kFrontProbeBack = 0.05f;
// The clamp keeps a long frame from overshooting: once rate times delta time passes 1, the result
// is simply b.
float LerpClamped(float a, float b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpClamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

// A new asset's values: what an unconfigured rider rides with.
const PlayerMoveConfigsB& DefaultConfigs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const PlayerMoveConfigsB defaults;
  return defaults;
}
}  // namespace

void Biker::Reflect(engine::FieldVisitor& v) {
  v("moveConfigs", moveConfigs);
  v("soundConfigs", soundConfigs);
  v("_mcamera", _mcamera);
  v("graphic", graphic);
  v("shield", shield);
  v("cameraRotator", cameraRotator);
  v("horizontalCollider", horizontalCollider);
  v("nameText", nameText);
  v("walkCaller", walkCaller);
  v("runCaller", runCaller);
}

const PlayerMoveConfigsB& Biker::Config() const { return moveConfigs ? *moveConfigs : DefaultConfigs(); }

// --- Derived values ------------------------------------------------------------------

float Biker::Deceleration() const {
  return (isGrounded || isFlying) ? Config().DecelerationGround : Config().DecelerationAir;
}
float Biker::MaxSpeed() const { return (isFlying ? Config().FlyMoveSpeed : Config().BaseMoveSpeed) + maxSpeedBoost; }
float Biker::Gravity() const { return recoilOn ? Config().GravityRecoil : Config().Gravity; }
// GroundCheck stamps lastTimeInGround on contact while descending, and flight does not refresh it.
bool Biker::HasJumpBuffer() const { return Time::time() < lastTimeInGround + Config().JumpBufferTime; }

// Without a collider, this and the three helpers below describe a capsule of radius 0.5 and height
// 2 centred on the rider's own origin.
engine::Transform* Biker::CapsuleTransform() const {
  engine::CapsuleCollider* c = horizontalCollider.get();
  return c ? c->transform() : transform();
}
Vector3 Biker::CapsuleLocalCenter() const {
  engine::CapsuleCollider* c = horizontalCollider.get();
  return c ? c->center() : Vector3::zero();
}
float Biker::CapsuleRadius() const {
  engine::CapsuleCollider* c = horizontalCollider.get();
  return c ? c->radius() : 0.5f;
}
float Biker::CapsuleHeight() const {
  engine::CapsuleCollider* c = horizontalCollider.get();
  return c ? c->height() : 2.0f;
}

// One radius above the axis at the front tip; the fallback capsule gives local (0, 0.5, 1).
Vector3 Biker::FrontCastPosition() const {
  Vector3 c = CapsuleLocalCenter();
  return CapsuleTransform()->TransformPoint(Vector3(c.x, c.y + CapsuleRadius(), c.z + CapsuleHeight() / 2));
}
// At the front tip, 0.1 above the capsule's underside, so the downward ray starts just over the
// ground; the fallback capsule gives local (0, -0.4, 1).
Vector3 Biker::FrontSlopeCheckPosition() const {
  Vector3 c = CapsuleLocalCenter();
  return CapsuleTransform()->TransformPoint(Vector3(c.x, c.y - CapsuleRadius() + 0.1f, c.z + CapsuleHeight() / 2));
}
// Above the centre of the rear cap rather than the rear tip; the fallback capsule gives local (0,
// 0.1, -0.5).
Vector3 Biker::BackSlopeCheckPosition() const {
  Vector3 c = CapsuleLocalCenter();
  return CapsuleTransform()->TransformPoint(
      Vector3(c.x, c.y + 0.1f, c.z - (CapsuleHeight() / 2 - CapsuleRadius())));
}

// --- Life cycle ----------------------------------------------------------------------

void Biker::Awake() {
  physicBody.Reset(GetComponent<engine::Rigidbody>());
  if (!physicBody) {
    engine::Log::Error(engine::Str("Biker '", gameObject()->name(),
                                   "': no Rigidbody on the rider; add one (no gravity, rotation frozen)"));
  }
  if (!horizontalCollider) horizontalCollider.Reset(GetComponent<engine::CapsuleCollider>());
  if (!moveConfigs) {
    engine::Log::Error(engine::Str("Biker '", gameObject()->name(),
                                   "': no movement tuning; set moveConfigs (Datas/PlayerMoveConfigsB). "
                                   "Riding with a new asset's values"));
  }
  // Subscribed from the start, whatever the rider's state; the handler itself drops input until
  // the rider is activated and alive.
  ControlPositionJoyStick::OnChangeMoveInput.Add(this, [this](Vector2 input) { OnChangeMovementInput(input); });
  isGrounded = true;
  isAlive = true;
}

void Biker::OnEnable() {
  // Enabling can happen many times; a second pass would add the handlers again and start another
  // pedalling loop.
  if (firstEnableDone) return;
  firstEnableDone = true;
  ToggleShield(false);
  if (soundConfigs && soundConfigs->CyclingSound)
    if (auto* audio = OrvExtension::Audio::AudioManager::Ins())
      cyclingItem.Reset(audio->PlaySound(soundConfigs->CyclingSound, OrvExtension::Audio::AudioMixerGroupType::SFX, true));
  UpdateName(DataManagerB::UserName());
  DataManagerB::OnUpdateUserName.Add(this, [this](const std::string& name) { UpdateName(name); });
  DataManagerB::OnChangeUsingSkin.Add(this, [this](SkinDataB* skin) {
    if (BikerGraphic* g = graphic.get()) g->ChangeModel(skin);
  });
  DataManagerB::OnChangeUsingBike.Add(this, [this](BikeData* bike) {
    if (BikerGraphic* g = graphic.get()) g->ChangeBike(bike);
  });
  StartCoroutine(IEWaitLoadData());
}

engine::Routine Biker::IEWaitLoadData() {
  // The manager may not exist yet when the rider is enabled, so its presence is tested again on
  // each check before IsLoaded is read.
  co_await engine::WaitUntil([] { return DataManagerB::Ins() && DataManagerB::Ins()->IsLoaded(); });
  DataManagerB* data = DataManagerB::Ins();
  if (BikerGraphic* g = graphic.get()) {
    // An entry of another type gives the rig none; it decides what that shows.
    g->ChangeModel(data->ShopSkins() ? dynamic_cast<SkinDataB*>(data->ShopSkins()->Using().get()) : nullptr);
    g->ChangeBike(data->BikeDatas() ? dynamic_cast<BikeData*>(data->BikeDatas()->Using().get()) : nullptr);
  }
  co_return;
}

// --- Frame update --------------------------------------------------------------------

void Biker::Update() {
  UpdateBike();
  // A rider without a graphic skips the rest of the frame, ground check and jump input included;
  // the physics step still moves it.
  if (!graphic) return;
  OnUpdateHeight.Invoke(transform()->position().y);
  UpdateEnvForce();
  UpdateSpeedBoost();
  CheckFront();
  CheckFootStep();
  // The order matters: GroundCheck clears jumpCount before the jump input tests it, so a jump
  // works in the frame of landing, and a flight toggled by input takes effect in UpdateFlyVelocity
  // in the same frame.
  if (isActivated && isAlive) {
    GroundCheck();
    GetActionInput();
    UpdateFlyVelocity();
  }
}

void Biker::UpdateBike() {
  BikerGraphic* g = graphic.get();
  if (!g) return;
  BikeModel* bike = g->Bike();
  if (!bike) return;
  bike->SetIsAlive(isAlive);
  bike->SetIsMoving(isMoving);
  bike->SetSpeedPercent(speedPercent);
  bike->SetIsGrounded(!isFlying && isGrounded);
  bike->SetAngleWeight(angleWeight);
}

void Biker::UpdateEnvForce() {
  // A push fades by a share of what is left each frame: at a rate of 2 and a frame of 0.02 s, 4%
  // goes, so 10 becomes 9.6.
  envForce = LerpClamped(envForce, Vector3::zero(), Time::deltaTime() * Config().EnvReduceSpeed);
}

void Biker::UpdateSpeedBoost() {
  maxSpeedBoost = LerpClamped(maxSpeedBoost, 0.0f, Time::deltaTime() * Config().BonusSpeedReduceSpeed);
}

void Biker::CheckFront() {
  // Reaches 0.1 ahead of the capsule's front tip. The ray starts a little behind the tip:
  // a body resting against a wall sinks into it by the contact margin, and a ray that
  // starts inside a collider does not see it.
  const Vector3 forward = transform()->forward();
  bool hit = engine::Physics::Raycast(FrontCastPosition() - forward * kFrontProbeBack, forward,
                                      0.1f + kFrontProbeBack, Config().GroundLayer,
                                      engine::QueryTriggerInteraction::Ignore);
  if (hit) {
    // A cap, not a stop: 10 drops to 3, while 2 stays 2.
    currentSpeed = Mathf::Min(currentSpeed, 3.0f);
  } else if (hasFrontObstacle) {
    // Restart from rest once the rider no longer faces the wall.
    currentSpeed = 0;
  }
  // Stored last because the branch above needs the previous frame's value to notice that the wall
  // has just gone.
  hasFrontObstacle = hit;
}

void Biker::CheckFootStep() {
  if (Time::timeScale() < 0.1f || isFlying) {
    SetCyclingPaused(true);
    return;
  }
  SetCyclingPaused(!(currentSpeed > 5.0f));
}

void Biker::GroundCheck() {
  const PlayerMoveConfigsB& cfg = Config();
  // Flight counts as standing on the ground: the jumps are all available when it ends, and the
  // fall record starts again from zero.
  if (isFlying) {
    isJumping = false;
    minVelY = 0;
    isGrounded = true;
    jumpCount = 0;
    return;
  }
  float dt = Time::deltaTime();
  engine::Transform* t = CapsuleTransform();
  Vector3 c = CapsuleLocalCenter();
  // Offset from the capsule's centre to each end sphere's centre; height 2 and radius 0.5 give
  // 0.5.
  Vector3 axis(0, 0, CapsuleHeight() / 2 - CapsuleRadius());
  Vector3 p1 = t->TransformPoint(c + axis);
  Vector3 p2 = t->TransformPoint(c - axis);
  engine::RaycastHit hit;
  // The swept capsule is 0.1 thinner than the real one, so its underside starts 0.1 higher and
  // that much of GroundCheckDistance is spent before it reaches the real underside.
  bool found = engine::Physics::CapsuleCast(p1, p2, CapsuleRadius() - 0.1f, Vector3::down(), hit,
                                            cfg.GroundCheckDistance, cfg.GroundLayer,
                                            engine::QueryTriggerInteraction::Ignore) &&
               hit.collider != nullptr;
  float vy = charVelocity.y + envForce.y;
  // Ground counts only while moving down. Just after a jump the surface is still within reach, and
  // accepting it would clear jumpCount and allow an extra jump.
  if (found && vy < 0) {
    if (auto* ground = hit.collider->gameObject()->GetComponent<IGroundObject>()) {
      // Called on every frame of descending contact, not just on the first.
      ground->OnPlayerLanded(this);
      // Leaves before any landing state changes, so such ground neither restores jumps nor ends
      // the fall.
      if (ground->IsSkipPlayerLanded(this)) return;
    }
    float height = transform()->position().y;
    // Eases the fall toward -1 rather than 0, which keeps the velocity negative so that the next
    // check still counts as contact. At a frame of 0.02 s the share is 0.3, so -11 becomes -8.
    if (!isJumping && height - hit.point.y < 0.3f) charVelocity.y = LerpClamped(charVelocity.y, -1.0f, dt * 15);
    lastTimeInGround = Time::time();
    // Must run before minVelY and isGrounded are overwritten below: the first holds the speed of
    // the fall being judged, the second tells a landing from continued contact.
    if (!isGrounded && !isFlying) EnterGround();
    jumpCount = 0;
    isJumping = false;
    minVelY = charVelocity.y + envForce.y;
    isGrounded = true;
  } else {
    // Remembers the fastest descent since the last contact, for EnterGround to judge.
    if (vy < minVelY) minVelY = vy;
    isGrounded = false;
  }
  SetAnimatorGroundWeight(isGrounded ? 1.0f : 0.0f);
}

// Clearing x and z does not slow the rider, since its forward speed is held in currentSpeed.
void Biker::EnterGround() {
  if (isFlying) return;
  charVelocity.x = 0;
  charVelocity.z = 0;
  // Falling velocities are negative, so a harder landing is a smaller number: against a threshold
  // of -20, -25 is hard and -15 is not.
  if (minVelY <= Config().HardLandingVelocity) {
    if (soundConfigs && !soundConfigs->hardLandingSounds.empty()) {
      const auto& clips = soundConfigs->hardLandingSounds;
      PlaySFX(clips[engine::Random::Range(0, static_cast<int>(clips.size()))]);
    }
    OnDead.Invoke();
  }
}

void Biker::GetActionInput() {
  using engine::Input;
  using engine::KeyCode;
  // Developer chords: hold F, then 1 starts and 2 stops the jetpack.
  if (Input::GetKey(KeyCode::F)) {
    if (Input::GetKeyDown(KeyCode::Alpha1)) ToggleFly(true);
    if (Input::GetKeyDown(KeyCode::Alpha2)) StopFly();
  }
  InputManagerB* input = InputManagerB::Ins();
  if (input && input->IsPressedJump) NormalJump();
}

void Biker::NormalJump() {
  if (isFlying) return;
  // The count returns to zero only on contact or in flight, so a rider that rolls off an edge
  // still has its jumps in the air.
  if (jumpCount >= maxJumpCount()) return;
  jumpCount += 1;
  // Set, not added: a second jump restarts the climb.
  charVelocity.y = highJumpOn ? Config().HighJumpForce : Config().NormalJumpForce;
  // Set before UpdateMovement, which would otherwise project the jump onto a slope under the bike.
  isJumping = true;
  // Gives the body its upward velocity without waiting for the next physics step. This call also
  // takes one step of gravity: force 10 with gravity 20 and a step of 0.02 s leaves 9.6.
  UpdateMovement();
}

// Tests neither flight nor jumpCount and does not add to the count, so a rider thrown upward keeps
// its own jumps.
void Biker::Jump(float force) {
  isJumping = true;
  charVelocity.y = force;
  UpdateMovement();
}

void Biker::SupperJump(float force) {
  if (soundConfigs) PlaySFX(soundConfigs->SupperJump);
  Jump(force);
}

void Biker::UpdateFlyVelocity() {
  const PlayerMoveConfigsB& cfg = Config();
  // Chases the target chosen in the previous frame, which smooths changes between up, down and
  // hover. It also runs outside flight, where the target is 0, so leftover climb speed fades
  // before the next flight.
  flyVelocity = LerpClamped(flyVelocity, targetFlyVelocity, cfg.FlyVelocityUpdateSpeed * Time::deltaTime());
  if (isFlying) {
    InputManagerB* input = InputManagerB::Ins();
    bool up = input && input->IsPressingUp;
    bool down = input && input->IsPressingDown;
    // Up wins when both are pressed; with neither, the rider levels out.
    targetFlyVelocity = up ? cfg.FlyVelocity : down ? -cfg.FlyVelocity : 0.0f;
    charVelocity.y = flyVelocity;
  } else {
    targetFlyVelocity = 0;
  }
}

// --- Stick ---------------------------------------------------------------------------

Vector3 Biker::GetMoveDirection(Vector2 input) const {
  // Only the camera's yaw is used, so its pitch never shortens the direction. With no camera at
  // all the stick follows the world axes.
  engine::Camera* cam = _mcamera.get() ? _mcamera.get() : engine::Camera::main();
  float yaw = cam ? cam->transform()->eulerAngles().y : 0.0f;
  Vector3 dir = Quaternion::Euler(0, yaw, 0) * Vector3(input.x, 0, input.y);
  dir.y = 0;
  return dir;
}

void Biker::OnChangeMovementInput(Vector2 input) {
  if (!isActivated || !isAlive) return;
  const PlayerMoveConfigsB& cfg = Config();
  float dt = Time::deltaTime();
  // Drag comes first and acceleration is added on top, so the net gain is their difference:
  // acceleration 20, deceleration 5 and a frame of 0.02 s give -0.1 + 0.4 = 0.3. With the stick at
  // rest only the drag remains.
  currentSpeed = MoveTowards(currentSpeed, 0, Deceleration() * dt);
  Vector3 dir = GetMoveDirection(input);
  // The comparison is with the squared length, so the dead zone is a stick deflection of 0.1.
  isMoving = input.x * input.x + input.y * input.y > 0.01f;
  if (CameraRotator* rotator = cameraRotator.get()) rotator->SetNeedRefocus(isMoving);
  SetGraphicMoveSpeed(isMoving ? 1.0f : 0.0f);
  if (isMoving) {
    OnMove.Invoke();
    Vector3 flat(dir.x, 0, dir.z);
    Quaternion target = flat.sqrMagnitude() > 0 ? Quaternion::LookRotation(flat, Vector3::up()) : transform()->rotation();
    Quaternion current = transform()->rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps rounding from pushing acos out of its domain.
    float d = Mathf::Min(std::fabs(Quaternion::Dot(target, current)), 1.0f);
    float angle = d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
    // minAngle is a divisor below, so a zero or negative setting is replaced by a tiny positive
    // one.
    float minAngle = cfg.MinRotateAngle > 0 ? cfg.MinRotateAngle : 1e-6f;
    if (angle < minAngle)
      currentSpeed = MoveTowards(currentSpeed, MaxSpeed(), (1 - angle / minAngle) * cfg.Acceleration * dt);
    // Yaw wraps at 360, so the difference is brought back to the short way round: target 10 and
    // current 350 give -340, which becomes 20.
    float diff = target.eulerAngles().y - current.eulerAngles().y;
    if (diff < -180) diff += 360;
    if (diff > 180) diff -= 360;
    float side = diff > 0 ? 1.0f : diff < 0 ? -1.0f : 0.0f;
    // Runs from -1 to 1, with the sign giving the side of the turn: 10 degrees off with a minAngle
    // of 40 gives 0.25, and 40 or more gives 1. Acceleration goes the other way, 75% at 10 degrees
    // and none from 40.
    angleWeight = side * Mathf::Min(angle, minAngle) / minAngle;
    UpdateRotation(target);
  } else {
    // currentSpeed is left alone, so letting go of the stick makes the rider coast to a stop.
    charVelocity.x = 0;
    charVelocity.z = 0;
    angleWeight = 0;
  }
  SetAnimatorAngle(angleWeight);
  float top = MaxSpeed();
  // Can pass 1 while a speed boost fades, because the top speed may drop faster than currentSpeed
  // follows.
  speedPercent = top != 0 ? currentSpeed / top : 0.0f;
}

void Biker::UpdateRotation(const Quaternion& targetRotation) {
  float t = Mathf::Clamp01(Config().RotationSpeed * Time::deltaTime());
  transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), targetRotation, t));
}

// --- Physics step --------------------------------------------------------------------

void Biker::UpdateMovement() {
  engine::Rigidbody* body = physicBody.get();
  // Returning here also leaves charVelocity untouched, so no fall speed builds up while the rider
  // is inactive.
  if (!isActivated) {
    if (body) body->SetVelocity(Vector3::zero());
    return;
  }
  if (!isFlying) {
    charVelocity.y -= Gravity() * Time::fixedDeltaTime();
    // MinFallVelocity works as a floor: with -30, a fall of -31 is held at -30.
    charVelocity.y = Mathf::Max(charVelocity.y, Config().MinFallVelocity);
  }
  Vector3 v = transform()->forward() * currentSpeed + Vector3(envForce.x, 0, envForce.z);
  v.y = charVelocity.y + envForce.y;
  v = RecalculateVelocity(v);
  if (body) body->SetVelocity(v);
}

bool Biker::RaycastSlope(const Vector3& startPosition, engine::RaycastHit& hit) const {
  const PlayerMoveConfigsB& cfg = Config();
  if (!engine::Physics::Raycast(startPosition, Vector3::down(), hit, cfg.SlopeRayDistance, cfg.GroundLayer,
                                engine::QueryTriggerInteraction::Ignore))
    return false;
  float lengths = Vector3::up().magnitude() * hit.normal.magnitude();
  float angle = lengths < 1e-15f ? 0.0f : Vector3::Angle(Vector3::up(), hit.normal);
  // Both limits are inclusive; a normal without length counts as 0 degrees, the same as level
  // ground.
  return angle >= cfg.SlopeAngleMin && angle <= cfg.SlopeAngleMax;
}

Vector3 Biker::RecalculateVelocity(Vector3 velocity) const {
  if (isJumping || isFlying) return velocity;
  engine::RaycastHit hit;
  // The rear probe is cast only when the front one finds no slope, so hit belongs to whichever
  // probe succeeded.
  if (!RaycastSlope(FrontSlopeCheckPosition(), hit) && !RaycastSlope(BackSlopeCheckPosition(), hit)) return velocity;
  // Removes the part of the velocity that runs into the surface: 10 forward against a 45 degree
  // climb becomes 5 forward and 5 up.
  Vector3 p = hit.normal.sqrMagnitude() < Mathf::Epsilon ? velocity : Vector3::ProjectOnPlane(velocity, hit.normal);
  // With more than 0.2 of height between rider and surface, gravity keeps control of the vertical
  // speed and only the horizontal part follows the slope.
  if (std::fabs(hit.point.y - transform()->position().y) > 0.2f) return Vector3(p.x, velocity.y, p.z);
  // Close to the surface the bike is pressed onto it.
  return Vector3(p.x, p.y - 1, p.z);
}

// --- Death, revive, placement ----------------------------------------------------------

void Biker::Die(bool canRevive) {
  if ((canRevive && isInvincible) || !isAlive) return;
  currentSpeed = 0;
  if (soundConfigs) PlaySFX(soundConfigs->deadSound);
  charVelocity = Vector3::zero();
  envForce = Vector3::zero();
  SwitchAnimation(false);
  isAlive = false;
  // Raised last, with isAlive already false: a listener that calls Die again is turned away, and
  // one that revives the rider starts from a finished death.
  OnDie.Invoke(this, canRevive);
}

void Biker::Revive() {
  SwitchAnimation(true);
  isAlive = true;
  if (engine::Transform* home = homeParent.get()) transform()->SetParent(home);
  OnRevive.Invoke();
  // Cleared after the event, so a vertical speed set by a listener is dropped.
  charVelocity.y = 0;
  GraphicStartCycling();
  if (BikerGraphic* g = graphic.get())
    if (BikeModel* bike = g->Bike()) bike->ResetStates();
}

void Biker::SetPosition(engine::Transform* point, bool refocus) {
  if (!point) {
    engine::Log::Warning("Biker: SetPosition was given no point; the rider stays where it is");
    return;
  }
  SetPosition(point->position(), point->rotation());
  if (refocus) {
    if (CameraRotator* rotator = cameraRotator.get()) rotator->Refocus();
  }
}

void Biker::SetPosition(const Vector3& position, const Quaternion& rotation) {
  currentSpeed = 0;
  StopMove();
  // Forgets the fall so far, so a rider moved in mid-fall is not judged by it on landing.
  minVelY = 0;
  transform()->SetPositionAndRotation(position, rotation);
  Vector3 e = transform()->localEulerAngles();
  transform()->SetLocalEulerAngles(Vector3(0, e.y, 0));  // only the yaw survives
  OnResetPosition.Invoke();
}

void Biker::ToggleShield(bool active) {
  isInvincible = active;
  if (engine::GameObject* s = shield.get()) s->SetActive(active);
}

void Biker::StopFly() {
  GraphicStartCycling();
  ToggleFly(false);
  SwitchAnimation(true);
}

void Biker::ToggleFly(bool isFly) {
  // Listeners are told on every call, even when the state does not change.
  isFlying = isFly;
  OnToggleFly.Invoke(isFly);
}

// Changes only the model shown; the choice held by DataManagerB stays, which is how
// ReturnDefaultBike finds its way back.
void Biker::ChangeBike(BikeData* bike) {
  if (BikerGraphic* g = graphic.get()) g->ChangeBike(bike);
}

void Biker::ReturnDefaultBike() {
  DataManagerB* data = DataManagerB::Ins();
  BikerGraphic* g = graphic.get();
  if (data && g && data->BikeDatas()) g->ChangeBike(dynamic_cast<BikeData*>(data->BikeDatas()->Using().get()));
}

void Biker::UpdateName(const std::string& name) {
  if (engine::TextMesh* label = nameText.get()) label->SetText(name);
}

// --- Rig and sound ---------------------------------------------------------------------

void Biker::SetAnimatorAngle(float angle) {
  if (BikerGraphic* g = graphic.get())
    if (CharacterModelB* model = g->CurrentModel())
      if (CharacterAnimatorB* animator = model->Animator()) animator->targetAngle = angle;
}

void Biker::SetAnimatorGroundWeight(float weight) {
  if (BikerGraphic* g = graphic.get())
    if (CharacterModelB* model = g->CurrentModel())
      if (CharacterAnimatorB* animator = model->Animator()) animator->targetGroundWeight = weight;
}

void Biker::SetGraphicMoveSpeed(float speed) {
  if (BikerGraphic* g = graphic.get()) g->SetMoveSpeed(speed);
}

void Biker::SwitchAnimation(bool drive) {
  if (BikerGraphic* g = graphic.get())
    if (CharacterModelB* model = g->CurrentModel())
      if (CharacterAnimatorB* animator = model->Animator())
        animator->SwitchState(drive ? AnimationState::Drive : AnimationState::Die);
}

void Biker::GraphicStartCycling() {
  if (BikerGraphic* g = graphic.get()) g->StartCycling();
}

void Biker::PlaySFX(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) audio->PlaySFX(clip);
}

void Biker::SetCyclingPaused(bool paused) {
  // Called every frame, so only a change reaches the audio item. The flag follows even when there
  // is no item.
  if (paused == cyclingPaused) return;
  cyclingPaused = paused;
  if (auto* item = cyclingItem.get()) {
    if (paused)
      item->PauseImmedietely();
    else
      item->UnpauseImmedietely();
  }
}

}  // namespace game
