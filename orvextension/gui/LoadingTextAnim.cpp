/*
 * Animates a label by rewriting its text from a coroutine. Play starts Animate, which loops over
 * the step numbers, builds each text with TextAt and hands it to Show. The handle in routine lets
 * Stop end the loop, which has no exit of its own.
 */
#include "orvextension/gui/LoadingTextAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"

namespace OrvExtension::Animation {

void LoadingTextAnim::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("prefix", prefix);
  v("parttern", parttern);
  v("loop", loop);
  v("time", time);
}

// With the default fields, step 2 gives "Loading..".
std::string LoadingTextAnim::TextAt(int step) const {
  std::string text = prefix;
  for (int i = 0; i < step; ++i) text += parttern;
  return text;
}

void LoadingTextAnim::Show(const std::string& text) {
  if (auto* label = GetComponent<engine::Text>())
    label->SetText(text);
  else if (auto* mesh = GetComponent<engine::TextMesh>())
    mesh->SetText(text);
}

void LoadingTextAnim::Play() {
  // Ends the earlier routine first, so that two loops never write to the same label.
  Stop();
  if (!GetComponent<engine::Text>() && !GetComponent<engine::TextMesh>()) {
    engine::Log::Warning(engine::Str("[LoadingTextAnim] ", gameObject()->name(),
                                     ": no Text or TextMesh on the object, nothing to animate"));
    return;
  }
  // On an inactive object nothing starts, and the call is not remembered for later.
  if (gameObject()->activeInHierarchy()) routine = StartCoroutine(Animate());
}

void LoadingTextAnim::Stop() { StopCoroutine(routine); }

engine::Routine LoadingTextAnim::Animate() {
  // The bare prefix counts as a step: loop 3 gives four steps, 0 to 3, then 0 again. A negative
  // loop leaves only the prefix.
  const int steps = loop < 0 ? 1 : loop + 1;
  // A zero step time would spin within one frame; one frame per step is the fastest.
  const float step = time > 0 ? time : 0.0f;
  for (int i = 0;; i = (i + 1) % steps) {
    Show(TextAt(i));
    if (step > 0)
      co_await engine::WaitForSecondsRealtime(step);
    else
      co_await engine::NextFrame();
  }
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::LoadingTextAnim)
