// BikerGraphic: the holder of the rider's look, on the rider (and on bots and shop
// previews). It spawns the character model of the chosen skin and the vehicle model of the
// chosen bike (or the jetpack rig) from the pool as its children, wires them together (hands
// to grips, feet to pedals, vehicle type to the character's pose) and passes state on.
// BikeRotators on the holder's own object lean the whole rig; the holder's origin is where
// the wheels touch the ground.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/rider/BikeModel.h"
#include "game/rider/BikeRotator.h"
#include "game/rider/CharacterModelB.h"

namespace game {

class SkinDataB;
class BikeData;

class BikerGraphic : public engine::Component {
 public:
  ENGINE_COMPONENT(BikerGraphic)

  BikeModel* Bike() const { return bike.get(); }
  CharacterModelB* CurrentModel() const { return currentModel.get(); }
  const std::vector<engine::Ref<BikeRotator>>& MainRotators() const { return mainRotators; }

  // Carried for listeners of the look; never raised.
  static inline engine::Event<> OnRemoveVehicle;
  static inline engine::Event<> OnEquipVehicle;

  // Swaps the character model for the skin's (the old one back to the pool). No record, or
  // a record without a model template, keeps the current model.
  void ChangeModel(SkinDataB* skin);
  // Swaps the vehicle model for the bike record's (also the jetpack's record).
  void ChangeBike(BikeData* bike);
  // Hands to grips, feet to pedals, vehicle type to the character, then StartCycling.
  void MatchGraphic();
  // 0 or 1; kept for a character model that comes later.
  void SetMoveSpeed(float value);
  // Crank to its start angle and the character back to the driving pose.
  void StartCycling();
  // The holder's rotators follow the current bike at its idle angle; then MatchGraphic.
  void RefreshBike();
  // Bots: the character is posed as often as the camera needs (RiderPoseAnimator); kept for
  // every model the holder spawns later.
  void SetReducedDetail(bool value);

  float speed = 0.0f;

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Ref<BikeModel> bike;
  std::vector<engine::Ref<BikeRotator>> mainRotators;
  engine::Ref<CharacterModelB> currentModel;
  bool refreshed = false;
  bool reducedDetail = false;
};

}  // namespace game
