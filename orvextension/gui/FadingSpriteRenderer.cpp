/*
 * Pulses a material's alpha with a two-step sequence: up to fadeFull in timeDo, then down to fade
 * in timeDo2. Play and Stop reach the material through FadedMaterial, which also fills in mainSR,
 * so Alpha can read the renderer once either has run. Play sets the alpha to fade before building
 * the sequence, so a pass starts and ends at the same value and the restart does not flicker.
 */
#include "orvextension/gui/FadingSpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

void FadingSpriteRenderer::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("mainSR", mainSR);
  v("timeDo", timeDo);
  v("timeDo2", timeDo2);
  v("fadeFull", fadeFull);
  v("fade", fade);
  v("loop", loop);
}

engine::Material* FadingSpriteRenderer::FadedMaterial() {
  // A destroyed renderer counts as unset too, and the one on this object takes its place.
  if (!mainSR.alive()) mainSR.Reset(GetComponent<engine::MeshRenderer>());
  engine::MeshRenderer* renderer = mainSR.get();
  // The renderer's own copy, so that objects sharing the material do not fade along.
  return renderer ? renderer->material().get() : nullptr;
}

float FadingSpriteRenderer::Alpha() const {
  engine::MeshRenderer* renderer = mainSR.get();
  auto material = renderer ? renderer->sharedMaterial() : nullptr;
  return material ? material->color().a : 1.0f;
}

void FadingSpriteRenderer::SetAlpha(float alpha) {
  if (engine::Material* material = FadedMaterial()) {
    // The colour is read first so that red, green and blue are kept.
    engine::Color c = material->color();
    c.a = alpha;
    material->SetColor(c);
  }
}

void FadingSpriteRenderer::Play() {
  tween.Kill();
  if (!FadedMaterial()) {
    engine::Log::Warning(engine::Str("[FadingSpriteRenderer] ", gameObject()->name(),
                                     ": no renderer to fade; set mainSR or add a MeshRenderer"));
    return;
  }
  SetAlpha(fade);
  auto getter = [this] { return Alpha(); };
  auto setter = [this](float a) { SetAlpha(a); };
  tween = engine::Tweens::CreateSequence();
  tween.Append(engine::Tween::To(getter, setter, fadeFull, timeDo).SetEase(engine::Ease::InOutSine))
      .Append(engine::Tween::To(getter, setter, fade, timeDo2).SetEase(engine::Ease::InOutSine));
  // A loop of 0 is played as one pass; 3 gives three passes and leaves the alpha at fade.
  tween.SetLoops(loop == 0 ? 1 : loop, engine::LoopType::Restart).SetUpdate(true).SetTarget(this);
}

void FadingSpriteRenderer::Stop() {
  tween.Kill();
  SetAlpha(fadeFull);
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::FadingSpriteRenderer)
