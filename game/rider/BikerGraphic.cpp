/*
 * Holds the rider's current character and bike models and keeps them fitted to each other. A new
 * skin or bike recycles the old model, spawns the next one from the pool under this object and
 * ends in MatchGraphic, which ties hands and feet to the bike and starts the cycling. A bike
 * change passes through RefreshBike first, so that the rotators on this object follow the new
 * bike. Move speed and detail level are remembered here because the models that use them come and
 * go.
 */
#include "game/rider/BikerGraphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/ShopData.h"
#include "game/rider/RiderPoseAnimator.h"
#include "orvextension/PoolObjects.h"

namespace game {

using OrvExtension::PoolObjects;

void BikerGraphic::Awake() {
  // The models authored under the holder (a shop preview, a bot template) count as spawned.
  for (engine::Transform* child : transform()->Children()) {
    // The first model found of each kind is kept; later children do not replace it.
    if (!bike)
      if (auto* found = child->gameObject()->GetComponentInChildren<BikeModel>(true)) bike = found;
    if (!currentModel)
      if (auto* found = child->gameObject()->GetComponentInChildren<CharacterModelB>(true)) currentModel = found;
  }
  mainRotators.clear();
  for (BikeRotator* rotator : gameObject()->GetComponents<BikeRotator>()) mainRotators.emplace_back(rotator);
}

void BikerGraphic::OnEnable() {
  // Once is enough: ChangeModel and ChangeBike do their own fitting afterwards.
  if (refreshed) return;
  refreshed = true;
  RefreshBike();
}

void BikerGraphic::RefreshBike() {
  BikeModel* model = bike.get();
  for (auto& rotator : mainRotators) {
    if (!rotator) continue;
    // A null model is passed on too, so that after a failed spawn the rotators let go of the
    // recycled bike.
    rotator->SetController(model);
    if (model) rotator->idleAngle = model->IdleAngle;
  }
  MatchGraphic();
}

void BikerGraphic::SetReducedDetail(bool value) {
  // Kept so that MatchGraphic can apply it to characters spawned later.
  reducedDetail = value;
  if (CharacterModelB* character = currentModel.get())
    if (auto* pose = character->gameObject()->GetComponentInChildren<RiderPoseAnimator>(true))
      pose->SetReducedDetail(value);
}

void BikerGraphic::MatchGraphic() {
  BikeModel* model = bike.get();
  CharacterModelB* character = currentModel.get();
  // A pooled model may have served a holder of the other kind.
  if (character)
    if (auto* pose = character->gameObject()->GetComponentInChildren<RiderPoseAnimator>(true))
      pose->SetReducedDetail(reducedDetail);
  // Needs both models; whichever arrives second completes the fitting, so skin and bike may be set
  // in either order.
  if (character && model) {
    if (CharacterAnimatorB* animator = character->Animator()) animator->SetVehicle(model->GetVehicleType());
    if (character->LeftAimPoint) character->LeftAimPoint->SetFollowPoint(model->SteeringLeft.get());
    if (character->RightAimPoint) character->RightAimPoint->SetFollowPoint(model->SteeringRight.get());
    if (character->LeftFootPoint) character->LeftFootPoint->SetFollowPoint(model->PedalLeft.get());
    if (character->RightFootPoint) character->RightFootPoint->SetFollowPoint(model->PedalRight.get());
  }
  StartCycling();
}

void BikerGraphic::SetMoveSpeed(float value) {
  speed = value;
  if (CharacterModelB* character = currentModel.get())
    if (CharacterAnimatorB* animator = character->Animator()) animator->targetMoveSpeed = value;
}

void BikerGraphic::StartCycling() {
  if (BikeModel* model = bike.get()) model->StartCycling();
  if (CharacterModelB* character = currentModel.get())
    if (CharacterAnimatorB* animator = character->Animator()) animator->SwitchState(AnimationState::Drive);
}

void BikerGraphic::ChangeModel(SkinDataB* skin) {
  if (!skin) return;
  if (!skin->Model) {
    engine::Log::Error(engine::Str("BikerGraphic: skin '", skin->ID, "' has no model template; set its Model to a ",
                                   "character template under Prefabs/; the current model stays"));
    return;
  }
  PoolObjects* pool = PoolObjects::Ins();
  if (!pool) return;
  // The old model goes back only after the template and pool checks, so a failure there leaves the
  // rider visible.
  if (CharacterModelB* old = currentModel.get()) old->Recyle();
  currentModel = pool->Spawn<CharacterModelB>(skin->Model, transform());
  CharacterModelB* character = currentModel.get();
  if (!character) return;  // the pool has logged why
  character->transform()->SetLocalScale(engine::Vector3::one());
  // Hands the new animator the last speed, which would otherwise reach it only with the next
  // SetMoveSpeed.
  if (CharacterAnimatorB* animator = character->Animator()) animator->targetMoveSpeed = speed;
  MatchGraphic();
}

void BikerGraphic::ChangeBike(BikeData* record) {
  if (!record) return;
  if (!record->Model) {
    engine::Log::Error(engine::Str("BikerGraphic: bike '", record->ID, "' has no model template; set its Model to a ",
                                   "bike template under Prefabs/; the current bike stays"));
    return;
  }
  PoolObjects* pool = PoolObjects::Ins();
  if (!pool) return;
  if (BikeModel* old = bike.get()) old->Recyle();
  bike = pool->Spawn<BikeModel>(record->Model, transform());
  if (BikeModel* model = bike.get()) model->transform()->SetLocalScale(engine::Vector3::one());
  RefreshBike();
}

ENGINE_REGISTER_COMPONENT(BikerGraphic)

}  // namespace game
