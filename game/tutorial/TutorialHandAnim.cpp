/*
 * Pulses the hand between its resting scale and a pressed one until it is disabled, then restores
 * the resting scale.
 */
#include "game/tutorial/TutorialHandAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TutorialHandAnim)

void TutorialHandAnim::SetTrigger(std::string_view trigger) {
  if (trigger != "Play") {
    engine::Log::Warning(engine::Str("TutorialHandAnim on '", gameObject()->name(), "': no trigger '", trigger,
                                     "'; the hand knows \"Play\""));
    return;
  }
  // Read only when not already playing; a retrigger in mid-tap would otherwise store a
  // half-pressed scale as the resting one.
  if (!playing) restScale = transform()->localScale();
  playing = true;
  tap.Kill(false);
  transform()->SetLocalScale(restScale);
  // Yoyo runs each press back again, so at 0.35 a full tap takes 0.7 seconds.
  tap = engine::Tweens::Scale(transform(), restScale * pressScale, tapTime)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true);
}

void TutorialHandAnim::OnDisable() {
  tap.Kill(false);
  if (playing) transform()->SetLocalScale(restScale);
  playing = false;
}

}  // namespace game
