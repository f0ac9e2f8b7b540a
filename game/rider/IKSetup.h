// IKSetup and IKSetupGroup: rigging aids kept on the character templates. They record how
// the limb solvers were set up (bone name prefixes and suffixes, the target's name, the
// hands) and do nothing while the game runs.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ik/AimIK.h"
#include "engine/ik/TwoBoneIK.h"

namespace game {

class IKSetup : public engine::Component {
 public:
  ENGINE_COMPONENT(IKSetup)
  void Reflect(engine::FieldVisitor& v) override {
    v("ik", ik);
    v("suffixes", suffixes);
    v("prefixes", prefixes);
    v("targetName", targetName);
  }

  engine::Ref<engine::AimIK> ik;
  std::string suffixes, prefixes, targetName;
};

class IKSetupGroup : public engine::Component {
 public:
  ENGINE_COMPONENT(IKSetupGroup)
  void Reflect(engine::FieldVisitor& v) override {
    v("leftHand", leftHand);
    v("rightHand", rightHand);
    v("bibpedIk", bibpedIk);
  }

  engine::Ref<engine::Transform> leftHand, rightHand;
  // The limb solvers that together pose the biped.
  std::vector<engine::Ref<engine::TwoBoneIK>> bibpedIk;
};

}  // namespace game
