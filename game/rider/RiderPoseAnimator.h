// RiderPoseAnimator: the character model's animation controller. It holds named parameters
// (floats, integers, triggers, addressed by StringToHash of their names) and poses the
// rider's bones every frame update from them:
//   "State"        0 drive, 1 die; a change shows after the trigger "ChangeState", which
//                  cross-fades from the pose on screen over `transitionTime`
//   "VehicleType"  how the drive pose sits: 0 bike (seated, feet on the pedals),
//                  1 hover (upright, legs hanging), 2 one wheel (standing, knees bent)
//   "MoveSpeed"    0..1 body bob while riding
//   "Angle"        -1..1 lean and head turn into the steering
//   "Grounded"     0..1; airborne rises out of the saddle
// The limb solvers (TwoBoneIK, solving in LateUpdate) put the hands on the grips and the
// feet on the pedals while driving; their weights go to 0 in the death pose so the limbs
// fly loose.
// With reduced detail (bots) the controller also moves the hands' and feet's targets and
// solves the limbs itself, and does all of it only as often as the main camera needs: every
// frame near it, every 2nd or 4th frame farther away, not at all out of its view.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

class HandAimPoint;

class RiderPoseAnimator : public engine::Component {
 public:
  ENGINE_COMPONENT(RiderPoseAnimator)
  void Reflect(engine::FieldVisitor& v) override;

  enum Bone { Spine, Chest, Head, UpperArmL, ForeArmL, UpperArmR, ForeArmR, ThighL, ShinL, ThighR, ShinR, BoneCount };

  // Stable hash of a parameter name (the same name always gives the same number).
  static int StringToHash(std::string_view name);

  void SetFloat(int id, float value) { floats[id] = value; }
  float GetFloat(int id) const;
  void SetInteger(int id, int value) { integers[id] = value; }
  int GetInteger(int id) const;
  // A trigger stays set until the next pose update consumes it.
  void SetTrigger(int id) { triggers.insert(id); }
  void ResetTrigger(int id) { triggers.erase(id); }
  bool GetTrigger(int id) const { return triggers.count(id) > 0; }

  // The state the pose is in or fading to (0 drive, 1 die).
  int ShownState() const { return shownState; }

  float transitionTime = 0.25f;
  engine::Ref<engine::Transform> hips;
  std::array<engine::Ref<engine::Transform>, BoneCount> bones;
  engine::Ref<engine::TwoBoneIK> armLeft, armRight, legLeft, legRight;
  // The foot targets: the leg solvers only pull while these follow a pedal.
  engine::Ref<HandAimPoint> footLeft, footRight;

  // Off by default (the player's rider, the shop previews): every part runs every frame.
  void SetReducedDetail(bool value);
  bool ReducedDetail() const { return reducedDetail; }
  // Frames between pose updates for a rider at `position` as the main camera sees it now:
  // 1 near, 2 or 4 farther, 0 out of view; 1 without a main camera.
  static int DetailInterval(const engine::Vector3& position);
  // Whether this frame's update posed the rider (always, without reduced detail).
  bool PosedThisFrame() const { return posed; }

  RiderPoseAnimator();
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Pose {
    engine::Vector3 hipsOffset;
    std::array<engine::Vector3, BoneCount> euler{};
    float armWeight = 0.0f;
    float legWeight = 0.0f;
  };
  Pose Evaluate(int state, int vehicle) const;
  void Apply(const Pose& target);

  std::unordered_map<int, float> floats;
  std::unordered_map<int, int> integers;
  std::unordered_set<int> triggers;

  int shownState = 0;
  int shownVehicle = 0;
  float fade = 1.0f;
  bool snap = true;  // the first pose after a spawn shows at once
  float phase = 0.0f;
  engine::Vector3 hipsRest;
  bool hipsRestRead = false;
  // The pose on screen when the running fade began.
  engine::Vector3 fromHips;
  std::array<engine::Quaternion, BoneCount> fromRotations{};
  float fromArmWeight = 0.0f, fromLegWeight = 0.0f;

  bool reducedDetail = false;
  bool posed = true;
  bool seen = false;         // in view at the last reduced-detail check
  float pendingTime = 0.0f;  // game time since the last pose update
  uint32_t stagger = 0;      // spreads the reduced updates of many riders over the frames
};

}  // namespace game
