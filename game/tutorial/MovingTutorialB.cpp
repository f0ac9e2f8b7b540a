/*
 * Loops a hand along a list of points until the stick moves. Each enable rereads the points and
 * starts the trace afresh, and disabling stops it. The stick subscription is made once and lasts
 * until destruction, so it also outlives the hiding that the first move causes.
 */
#include "game/tutorial/MovingTutorialB.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/rider/ControlPositionJoyStick.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MovingTutorialB)

void MovingTutorialB::OnEnable() {
  if (!subscribed) {
    subscribed = true;
    ControlPositionJoyStick::OnChangeMoveInput.Add(this, [this](engine::Vector2 input) { OnMoveInput(input); });
  }
  engine::Transform* handTransform = hand.get();
  if (!handTransform) {
    engine::Log::Warning(engine::Str("MovingTutorialB on '", gameObject()->name(), "': no hand set; nothing to show"));
    return;
  }
  // These are local positions applied to the hand's own local position, so hand and points need
  // parents with matching spaces for the trace to line up. Empty entries are skipped.
  std::vector<engine::Vector3> points;
  for (const auto& point : paths) {
    engine::Transform* t = point.get();
    if (!t) continue;
    // Interface points hold their anchored place only once laid out.
    if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>()) rect->ApplyLayout();
    points.push_back(t->localPosition());
  }
  if (points.empty()) {
    engine::Log::Warning(engine::Str("MovingTutorialB on '", gameObject()->name(), "': no path points; the hand stays"));
    return;
  }
  trace.Kill(false);
  handTransform->SetLocalPosition(points.front());
  trace = engine::Tweens::PathLocal(handTransform, std::move(points), time)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Restart);
}

void MovingTutorialB::OnDisable() { trace.Kill(false); }

void MovingTutorialB::OnDestroy() { ControlPositionJoyStick::OnChangeMoveInput.RemoveAll(this); }

void MovingTutorialB::OnMoveInput(engine::Vector2 input) {
  // One axis is enough: (0.005, -0.02) hides the object, while (0.005, 0.005) does not. Hiding it
  // also ends the trace through OnDisable.
  if (std::fabs(input.x) > kMoveThreshold || std::fabs(input.y) > kMoveThreshold) gameObject()->SetActive(false);
}

}  // namespace game
