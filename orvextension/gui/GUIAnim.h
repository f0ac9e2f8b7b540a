// GUIAnim: the show / hide driver every screen carries on its root. It plays the graphic
// animations found on its object and below, and reports once when all have finished.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "orvextension/gui/GraphicAnim.h"

namespace OrvExtension::Animation {

class GUIAnim : public engine::Component {
 public:
  ENGINE_COMPONENT(GUIAnim)
  void Reflect(engine::FieldVisitor& v) override {
    v("animatingInteractable", animatingInteractable);
    v("skipOpenAnim", skipOpenAnim);
    v("skipCloseAnim", skipCloseAnim);
  }

  void Awake() override;

  // Brings every animation to `state` (animated, or at once when there is none or the
  // state's skip flag is set) and runs `finish` exactly once when all are done. A later call
  // takes over: the earlier call's finish is then never run.
  void PlayAnim(GraphicState state, std::function<void()> finish);

  // Whether the screen takes touches while it animates.
  bool animatingInteractable = true;
  bool skipOpenAnim = false;
  bool skipCloseAnim = false;

  // The animations played; collected once, at creation (or on first use of an object
  // that was never active).
  const std::vector<engine::Ref<BaseGraphicAnim>>& anims();
  engine::CanvasGroup* group();

 private:
  void Collect();
  std::vector<engine::Ref<BaseGraphicAnim>> animList;
  engine::Ref<engine::CanvasGroup> groupRef;
  bool collected = false;
  // Steps of an earlier PlayAnim that still arrive (a finish run synchronously by a kind
  // that does not wait) are ignored by their generation.
  unsigned generation = 0;
};

}  // namespace OrvExtension::Animation
