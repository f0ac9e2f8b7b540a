/*
 * Runs a coroutine that tweens the object's colour to each entry of colors, waiting for one tween
 * to end before starting the next. Stop has to end both: with only the tween killed the routine
 * would go on to the next colour, and with only the routine stopped the current tween would run
 * out. A MeshRenderer takes precedence over an Image wherever the colour is read or written.
 */
#include "orvextension/gui/ColoringAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

namespace OrvExtension::Animation {

void ColoringAnim::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("timeDo", timeDo);
  v("ease", ease);
  v("colors", colors);
}

engine::Color ColoringAnim::CurrentColor() const {
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
    auto material = renderer->sharedMaterial();
    return material ? material->color() : engine::Color::white();
  }
  if (auto* image = GetComponent<engine::Image>()) return image->color();
  return engine::Color::white();
}

void ColoringAnim::SetCurrentColor(const engine::Color& c) {
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
    // Writes to the renderer's own material copy, so objects sharing the material keep their
    // colour.
    if (auto material = renderer->material()) material->SetColor(c);
  } else if (auto* image = GetComponent<engine::Image>()) {
    image->SetColor(c);
  }
}

void ColoringAnim::Play() {
  Stop();
  if (colors.empty()) return;
  // On an inactive object no routine is started, and Play then amounts to a Stop.
  if (gameObject()->activeInHierarchy()) routine = StartCoroutine(Animate());
}

void ColoringAnim::Stop() {
  tween.Kill();
  StopCoroutine(routine);
}

engine::Routine ColoringAnim::Animate() {
  bool hasGraphic = true;
  while (hasGraphic && !colors.empty()) {
    for (size_t i = 0; i < colors.size() && hasGraphic; ++i) {
      // Looked up again before each step, so losing the graphic midway ends the loop with the
      // warning below.
      hasGraphic = GetComponent<engine::MeshRenderer>() || GetComponent<engine::Image>();
      if (!hasGraphic) break;
      // The tween starts from the colour shown now, so the first step blends from whatever the
      // object had.
      tween = engine::Tween::To([this] { return CurrentColor(); },
                                [this](engine::Color c) { SetCurrentColor(c); }, colors[i], timeDo)
                  .SetEase(engine::Ease::Linear)
                  .SetTarget(this);
      // Polled rather than a predicate wait: a capturing predicate re-armed in a loop
      // trips a use-after-free in this compiler's coroutine temporaries.
      while (tween.IsActive()) co_await engine::NextFrame();
    }
  }
  if (!hasGraphic)
    engine::Log::Warning(engine::Str("[ColoringAnim] ", gameObject()->name(),
                                     ": neither a MeshRenderer nor an Image to colour; stopped"));
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::ColoringAnim)
