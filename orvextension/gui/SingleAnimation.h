// SingleAnimation: base of one-shot decorative animations that report their end.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace OrvExtension::Animation {

class SingleAnimation : public engine::Component {
 public:
  // `finish` (may be empty) runs once the animation has played through.
  virtual void Play(std::function<void()> finish) = 0;
  virtual void Stop() = 0;
};

}  // namespace OrvExtension::Animation
