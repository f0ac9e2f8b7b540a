/*
 * Copies the follow point's pose in a single call, using the component's own transform if Follow
 * runs before OnEnable has cached one.
 */
#include "game/rider/HandAimPoint.h"

namespace game {

void HandAimPoint::OnEnable() {
  if (!main_transform) main_transform = transform();
}

void HandAimPoint::Follow() {
  engine::Transform* point = FollowPoint.get();
  engine::Transform* self = main_transform ? main_transform.get() : transform();
  if (!point || !self) return;
  self->SetPositionAndRotation(point->position(), point->rotation());
}

ENGINE_REGISTER_COMPONENT(HandAimPoint)

}  // namespace game
