/*
 * Puts a rider and a bike on top of the parkour bot's race logic. On joining the race the bot is
 * dealt a skin and a bike by BikerBotManager. After that, each frame's Calculation copies the
 * agent's steering, speed and jump state into the bike model and the rider's animator. The capsule
 * and ray probes answer the base class's ground and front checks, and Die and Revive run the base
 * step before they switch the rider's animation.
 */
#include "game/bots/BikerBot.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/bots/BikerBotManager.h"
#include "game/rider/CharacterAnimatorB.h"

namespace game {

using engine::Vector3;

void BikerBot::Reflect(engine::FieldVisitor& v) {
  ParkourBot::Reflect(v);
  v("graphic", graphic);
  v("groundOffsetZ", groundOffsetZ);
  v("groundCastLength", groundCastLength);
  v("groundCastRadius", groundCastRadius);
  v("frontCheckDistance", frontCheckDistance);
  v("groundLayer", groundLayer);
}

Vector3 BikerBot::FrontCenter() const {
  return transform()->TransformPoint({0, groundCastRadius, groundOffsetZ + groundCastLength / 2});
}

Vector3 BikerBot::BackCenter() const {
  return transform()->TransformPoint({0, groundCastRadius, groundOffsetZ - groundCastLength / 2});
}

bool BikerBot::CheckGround(engine::RaycastHit& hit) {
  // The centres sit one full radius above the bot's origin but the cast uses 0.1 less, so at unit
  // scale the capsule starts 0.1 above the origin's height before it travels down up to 1.
  return engine::Physics::CapsuleCast(FrontCenter(), BackCenter(), groundCastRadius - 0.1f, Vector3::down(), hit, 1.0f,
                                      groundLayer, engine::QueryTriggerInteraction::Ignore);
}

bool BikerBot::CheckFront(engine::RaycastHit& hit) {
  // The ray starts at a sphere centre, so the radius is added to measure frontCheckDistance from
  // the sphere's surface: 0.3 + 0.3 casts 0.6.
  return engine::Physics::Raycast(FrontCenter(), transform()->forward(), hit, groundCastRadius + frontCheckDistance,
                                  groundLayer, engine::QueryTriggerInteraction::Ignore);
}

void BikerBot::OnConnected() {
  BikerGraphic* g = graphic.get();
  BikerBotManager* manager = BikerBotManager::Ins();
  // Done before the manager check, so detail is reduced even when nobody can deal a skin and a
  // bike.
  if (g) g->SetReducedDetail(true);
  if (!g || !manager) return;
  g->ChangeModel(manager->GetRandomSkinData());
  g->ChangeBike(manager->GetRandomBikeData());
}

void BikerBot::Calculation() {
  ParkourBot::Calculation();
  UpdateBike();
}

CharacterAnimatorB* BikerBot::CharacterAnimator() const {
  BikerGraphic* g = graphic.get();
  CharacterModelB* model = g ? g->CurrentModel() : nullptr;
  return model ? model->Animator() : nullptr;
}

void BikerBot::UpdateBike() {
  BikerGraphic* g = graphic.get();
  AgentController* c = controller.get();
  // A dead bot stops here, so the bike keeps the values of its last living frame.
  if (!isAlive() || !g || !g->Bike() || !c) return;
  steeringAngle = c->GetSteeringAngle();
  rotateAngle = 30;
  // Maps steering to -1..1: with a limit of 30, an angle of 45 is clamped and gives 1, while -15
  // gives -0.5.
  angleWeight = std::clamp(steeringAngle, -rotateAngle, rotateAngle) / rotateAngle;
  // A suicide counts as moving because its routine switches the controller off and moves the
  // transform itself.
  isMoving = c->IsMoving() || c->isJumping() || IsSuiciding();
  BikeModel* bike = g->Bike();
  bike->SetIsAlive(true);
  bike->SetAngleWeight(angleWeight);
  bike->SetIsMoving(isMoving);
  bike->SetSpeedPercent(c->SpeedPercent());
  bike->SetIsGrounded(!c->isJumping());
  g->SetMoveSpeed(isMoving ? 1.0f : 0.0f);
  if (CharacterAnimatorB* animator = CharacterAnimator()) {
    animator->targetAngle = angleWeight;
    animator->targetGroundWeight = c->isJumping() ? 0.0f : 1.0f;
  }
}

void BikerBot::Die() {
  ParkourBot::Die();
  if (CharacterAnimatorB* animator = CharacterAnimator()) animator->ChangeState(AnimationState::Die);
}

void BikerBot::Revive() {
  ParkourBot::Revive();
  if (BikerGraphic* g = graphic.get()) g->StartCycling();
  // Out of the death pose as well: the crank alone leaves the rider lying on the bike.
  if (CharacterAnimatorB* animator = CharacterAnimator()) animator->ChangeState(AnimationState::Drive);
}

ENGINE_REGISTER_COMPONENT(BikerBot)

}  // namespace game
