// LoadingTextAnim: "Loading", "Loading.", "Loading..", ... on the text of its object, one
// step per `time` seconds of real time, starting over after `loop` marks.
#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class LoadingTextAnim : public LoopingAnim {
 public:
  ENGINE_COMPONENT(LoadingTextAnim)
  void Reflect(engine::FieldVisitor& v) override;

  std::string prefix = "Loading";
  std::string parttern = ".";
  int loop = 3;        // most marks shown
  float time = 0.5f;   // seconds per step

  void Play() override;
  void Stop() override;

  // The text shown at `step` (0: the prefix alone).
  std::string TextAt(int step) const;

 private:
  engine::Routine Animate();
  void Show(const std::string& text);

  engine::RoutineHandle routine;
};

}  // namespace OrvExtension::Animation
