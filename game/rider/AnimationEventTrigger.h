// AnimationEventTrigger: relays named events that an animation fires at a moment of a pose
// (a foot touching down) to whoever listens on the model.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"

namespace game {

class AnimationEventTrigger : public engine::Component {
 public:
  ENGINE_COMPONENT(AnimationEventTrigger)

  engine::Event<const std::string&> OnAnimationEvent;

  void Trigger(const std::string& eventName) { OnAnimationEvent.Invoke(eventName); }
};

}  // namespace game
