/*
 * Inverts a rectangle's hit test, so that true, meaning the overlay takes the touch, is answered
 * outside it.
 */
#include "game/tutorial/TutorialHoleController.h"

#include "engine/core/GameObject.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TutorialHoleController)

bool TutorialHoleController::IsRaycastLocationValid(engine::Vector2 sp, engine::Camera* /*eventCamera*/) {
  if (!isActiveAndEnabled()) return true;
  if (!rect) rect = gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return true;
  const bool inside = rect->ContainsScreenPoint(sp);
  // The early returns above leave this flag at its previous value.
  IsInTutorialZone = inside;
  return !inside;
}

}  // namespace game
