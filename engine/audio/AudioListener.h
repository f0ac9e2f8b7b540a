// AudioListener: the ears of the scene, on the main camera. The AudioSystem follows the
// first enabled listener's Transform every frame; with none, sounds are heard from the origin.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioListener : public Component {
 public:
  ENGINE_COMPONENT(AudioListener)
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
