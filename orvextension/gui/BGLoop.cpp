/*
 * Starts one endless linear tween that slides the RectTransform's anchored position and jumps back
 * to the start after each pass.
 */
#include "orvextension/gui/BGLoop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace OrvExtension::Animation {

void BGLoop::Start() {
  engine::RectTransform* rect = GetComponent<engine::RectTransform>();
  if (!rect) {
    engine::Log::Warning(engine::Str("[BGLoop] ", gameObject()->name(), ": needs a RectTransform to scroll"));
    return;
  }
  // The tween's callbacks hold this Ref instead of the raw pointer, so they do nothing once the
  // rect is gone.
  engine::Ref<engine::RectTransform> target(rect);
  // Measured once. The end point (0, -height) is absolute, so the travel is exactly one height
  // when the rect starts at (0, 0).
  const float height = rect->rect().height;
  tween = engine::Tween::To([target] { return target ? target->anchoredPosition() : engine::Vector2(); },
                            [target](engine::Vector2 p) {
                              if (target) target->SetAnchoredPosition(p);
                            },
                            engine::Vector2(0.0f, -height), timeMove)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Restart)
              .SetUpdate(true)
              .SetTarget(rect);
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::BGLoop)
