// FadingSpriteRenderer: pulses the alpha of a world renderer's own material between `fade`
// and `fadeFull`, on real time.
#pragma once

#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class FadingSpriteRenderer : public LoopingAnim {
 public:
  ENGINE_COMPONENT(FadingSpriteRenderer)
  void Reflect(engine::FieldVisitor& v) override;

  // The renderer to fade; the one on this object when unset.
  engine::Ref<engine::MeshRenderer> mainSR;
  float timeDo = 1.0f;   // up to fadeFull
  float timeDo2 = 1.0f;  // back down to fade
  float fadeFull = 1.0f;
  float fade = 0.5f;
  int loop = -1;  // passes up and down; -1 endless

  void Play() override;
  // Ends the pulse and leaves the alpha at fadeFull.
  void Stop() override;

  // The faded alpha now (1 without a renderer).
  float Alpha() const;

 private:
  engine::Material* FadedMaterial();
  void SetAlpha(float alpha);

  engine::Sequence tween;
};

}  // namespace OrvExtension::Animation
