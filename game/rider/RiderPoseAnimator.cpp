#include "game/rider/RiderPoseAnimator.h"

#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "game/rider/HandAimPoint.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
const int kState = RiderPoseAnimator::StringToHash("State");
const int kChangeState = RiderPoseAnimator::StringToHash("ChangeState");
const int kVehicleType = RiderPoseAnimator::StringToHash("VehicleType");
const int kMoveSpeed = RiderPoseAnimator::StringToHash("MoveSpeed");
const int kAngle = RiderPoseAnimator::StringToHash("Angle");
const int kGrounded = RiderPoseAnimator::StringToHash("Grounded");

const char* const kBoneNames[RiderPoseAnimator::BoneCount] = {
    "spine", "chest", "head", "upperArmL", "foreArmL", "upperArmR", "foreArmR", "thighL", "shinL", "thighR", "shinR"};

bool Follows(const engine::Ref<HandAimPoint>& point) { return point && point->FollowPoint; }

// Distance bands of reduced detail. Within kNearDistance a rider fills enough of the screen
// that a skipped frame would show; beyond kFarDistance it is a few dozen pixels tall.
constexpr float kNearDistance = 20.0f;
constexpr float kFarDistance = 40.0f;
// A rider with its bike fits in this sphere; the margin also covers a frame of camera turn,
// so that a rider coming into view has been posed before it shows.
constexpr float kViewRadius = 3.0f;

uint32_t nextStagger = 0;
}  // namespace

int RiderPoseAnimator::DetailInterval(const Vector3& position) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return 1;
  engine::Transform* t = cam->transform();
  const Vector3 offset = position - t->position();
  const Vector3 local = Quaternion::Inverse(t->rotation()) * offset;
  // Outside a side plane by more than the radius (measured along the plane's normal).
  const float tanY = std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
  const float tanX = tanY * cam->aspect();
  if (local.z < -kViewRadius || std::fabs(local.x) - local.z * tanX > kViewRadius * std::sqrt(1.0f + tanX * tanX) ||
      std::fabs(local.y) - local.z * tanY > kViewRadius * std::sqrt(1.0f + tanY * tanY))
    return 0;
  const float distance = offset.magnitude();
  return distance <= kNearDistance ? 1 : distance <= kFarDistance ? 2 : 4;
}

RiderPoseAnimator::RiderPoseAnimator() : stagger(nextStagger++) {}

void RiderPoseAnimator::SetReducedDetail(bool value) {
  reducedDetail = value;
  posed = true;
  pendingTime = 0.0f;
  // The limbs and their targets wait for this controller instead of running on their own.
  for (auto* ik : {&armLeft, &armRight, &legLeft, &legRight}) {
    engine::TwoBoneIK* solver = ik->get();
    if (!solver) continue;
    solver->SetDriven(value);
    if (engine::Transform* target = solver->Target())
      if (auto* point = target->gameObject()->GetComponent<HandAimPoint>()) point->SetDriven(value);
  }
}

int RiderPoseAnimator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void RiderPoseAnimator::Reflect(engine::FieldVisitor& v) {
  v("transitionTime", transitionTime);
  v("hips", hips);
  for (int i = 0; i < BoneCount; ++i) v(kBoneNames[i], bones[i]);
  v("armLeft", armLeft);
  v("armRight", armRight);
  v("legLeft", legLeft);
  v("legRight", legRight);
  v("footLeft", footLeft);
  v("footRight", footRight);
}

float RiderPoseAnimator::GetFloat(int id) const {
  auto it = floats.find(id);
  return it == floats.end() ? 0.0f : it->second;
}

int RiderPoseAnimator::GetInteger(int id) const {
  auto it = integers.find(id);
  return it == integers.end() ? 0 : it->second;
}

void RiderPoseAnimator::Awake() {
  if (hips && !hipsRestRead) {
    hipsRest = hips->localPosition();
    hipsRestRead = true;
  }
}

void RiderPoseAnimator::OnEnable() {
  // A model taken back from the pool starts in the pose it is asked for, not the old one.
  snap = true;
  triggers.clear();
}

RiderPoseAnimator::Pose RiderPoseAnimator::Evaluate(int state, int vehicle) const {
  Pose p;
  const float move = Mathf::Clamp01(GetFloat(kMoveSpeed));
  const float angle = Mathf::Clamp(GetFloat(kAngle), -1.0f, 1.0f);
  const float ground = Mathf::Clamp01(GetFloat(kGrounded));
  const float air = 1.0f - ground;
  auto& e = p.euler;
  if (state == 1) {
    // Thrown back off the bike, limbs spread.
    p.hipsOffset = {0.0f, 0.05f, -0.1f};
    e[Spine] = {-38.0f, 0.0f, 6.0f};
    e[Chest] = {-12.0f, 0.0f, 0.0f};
    e[Head] = {-22.0f, 18.0f, 12.0f};
    e[UpperArmL] = {-30.0f, 0.0f, -105.0f};
    e[ForeArmL] = {-35.0f, 0.0f, 0.0f};
    e[UpperArmR] = {-50.0f, 0.0f, 95.0f};
    e[ForeArmR] = {-20.0f, 0.0f, 0.0f};
    e[ThighL] = {-55.0f, 0.0f, -22.0f};
    e[ShinL] = {45.0f, 0.0f, 0.0f};
    e[ThighR] = {-35.0f, 0.0f, 18.0f};
    e[ShinR] = {20.0f, 0.0f, 0.0f};
    return p;
  }
  const float bob = Mathf::Sin(phase) * move;
  if (vehicle == 1) {
    // Hanging under a jetpack: upright, legs swinging a little.
    const float swing = Mathf::Sin(phase * 0.5f) * 8.0f;
    p.hipsOffset = {0.0f, 0.0f, 0.0f};
    e[Spine] = {6.0f + bob, 0.0f, -angle * 8.0f};
    e[Chest] = {2.0f, 0.0f, 0.0f};
    e[Head] = {-6.0f, angle * 20.0f, 0.0f};
    e[UpperArmL] = {-35.0f, 0.0f, -12.0f};
    e[ForeArmL] = {-40.0f, 0.0f, 0.0f};
    e[UpperArmR] = {-35.0f, 0.0f, 12.0f};
    e[ForeArmR] = {-40.0f, 0.0f, 0.0f};
    e[ThighL] = {-12.0f + swing, 0.0f, -4.0f};
    e[ShinL] = {18.0f, 0.0f, 0.0f};
    e[ThighR] = {-12.0f - swing, 0.0f, 4.0f};
    e[ShinR] = {18.0f, 0.0f, 0.0f};
    p.armWeight = 1.0f;
    return p;
  }
  if (vehicle == 2) {
    // Standing on a one-wheel board, knees bent.
    p.hipsOffset = {0.0f, -0.1f, 0.1f};
    e[Spine] = {16.0f + bob, 0.0f, -angle * 12.0f};
    e[Head] = {-14.0f, angle * 20.0f, 0.0f};
    e[UpperArmL] = {-20.0f, 0.0f, -25.0f};
    e[ForeArmL] = {-30.0f, 0.0f, 0.0f};
    e[UpperArmR] = {-20.0f, 0.0f, 25.0f};
    e[ForeArmR] = {-30.0f, 0.0f, 0.0f};
    e[ThighL] = {-35.0f, 0.0f, 0.0f};
    e[ShinL] = {55.0f, 0.0f, 0.0f};
    e[ThighR] = {-35.0f, 0.0f, 0.0f};
    e[ShinR] = {55.0f, 0.0f, 0.0f};
    p.armWeight = 0.0f;
    return p;
  }
  // Seated on a bike, leaning over the bars; out of the saddle in the air.
  p.hipsOffset = {0.0f, 0.08f * air, 0.04f * air};
  e[Spine] = {24.0f + 1.5f * bob - 8.0f * air, 0.0f, -angle * 10.0f};
  e[Chest] = {8.0f, 0.0f, 0.0f};
  e[Head] = {-26.0f + 6.0f * air, angle * 22.0f, 0.0f};
  e[UpperArmL] = {-60.0f, 0.0f, -10.0f};
  e[ForeArmL] = {-25.0f, 0.0f, 0.0f};
  e[UpperArmR] = {-60.0f, 0.0f, 10.0f};
  e[ForeArmR] = {-25.0f, 0.0f, 0.0f};
  e[ThighL] = {-75.0f, 0.0f, 0.0f};
  e[ShinL] = {80.0f, 0.0f, 0.0f};
  e[ThighR] = {-75.0f, 0.0f, 0.0f};
  e[ShinR] = {80.0f, 0.0f, 0.0f};
  p.armWeight = 1.0f;
  p.legWeight = Follows(footLeft) && Follows(footRight) ? 1.0f : 0.0f;
  return p;
}

void RiderPoseAnimator::Update() {
  float dt = engine::Time::deltaTime();
  if (reducedDetail) {
    pendingTime += dt;
    const int interval = DetailInterval(transform()->position());
    const bool cameIntoView = interval > 0 && !seen;
    seen = interval > 0;
    posed = cameIntoView ||
            (interval > 0 && (static_cast<uint64_t>(engine::Time::frameCount()) + stagger) % interval == 0);
    if (!posed) return;
    dt = pendingTime;
    pendingTime = 0.0f;
  }
  phase += dt * 9.0f;
  if (phase > 1000.0f) phase -= 1000.0f;
  if (triggers.count(kChangeState)) {
    triggers.erase(kChangeState);
    // Fade from what is on screen now, so a switch in the middle of a fade does not jump.
    for (int i = 0; i < BoneCount; ++i)
      fromRotations[i] = bones[i] ? bones[i]->localRotation() : Quaternion::identity();
    fromHips = hips ? hips->localPosition() - hipsRest : Vector3::zero();
    fromArmWeight = armLeft ? armLeft->Weight() : 0.0f;
    fromLegWeight = legLeft ? legLeft->Weight() : 0.0f;
    shownState = GetInteger(kState);
    shownVehicle = GetInteger(kVehicleType);
    fade = snap ? 1.0f : 0.0f;
  } else if (snap) {
    shownState = GetInteger(kState);
    shownVehicle = GetInteger(kVehicleType);
    fade = 1.0f;
  }
  snap = false;
  if (fade < 1.0f) fade = transitionTime > 0.0f ? Mathf::Min(1.0f, fade + dt / transitionTime) : 1.0f;
  Apply(Evaluate(shownState, shownVehicle));
}

void RiderPoseAnimator::LateUpdate() {
  if (!reducedDetail || !posed) return;
  // Targets onto the grips and pedals first, as the bike stands after every update.
  for (auto* ik : {&armLeft, &armRight, &legLeft, &legRight})
    if (engine::TwoBoneIK* solver = ik->get())
      if (engine::Transform* target = solver->Target())
        if (auto* point = target->gameObject()->GetComponent<HandAimPoint>()) point->Follow();
  for (auto* ik : {&armLeft, &armRight, &legLeft, &legRight})
    if (engine::TwoBoneIK* solver = ik->get()) solver->Solve();
}

void RiderPoseAnimator::Apply(const Pose& target) {
  // Smooth in and out of the fade.
  const float t = fade * fade * (3.0f - 2.0f * fade);
  for (int i = 0; i < BoneCount; ++i) {
    if (!bones[i]) continue;
    Quaternion to = Quaternion::Euler(target.euler[i]);
    bones[i]->SetLocalRotation(t >= 1.0f ? to : Quaternion::Slerp(fromRotations[i], to, t));
  }
  if (hips) hips->SetLocalPosition(hipsRest + Vector3::Lerp(fromHips, target.hipsOffset, t));
  const float arm = Mathf::Lerp(fromArmWeight, target.armWeight, t);
  const float leg = Mathf::Lerp(fromLegWeight, target.legWeight, t);
  if (armLeft) armLeft->SetWeight(arm);
  if (armRight) armRight->SetWeight(arm);
  if (legLeft) legLeft->SetWeight(leg);
  if (legRight) legRight->SetWeight(leg);
}

ENGINE_REGISTER_COMPONENT(RiderPoseAnimator)

}  // namespace game
