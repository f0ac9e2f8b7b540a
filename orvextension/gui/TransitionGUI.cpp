/*
 * Covers the screen, runs the caller's swap behind the cover and uncovers it again. ShowTransition
 * cancels whatever is running and starts Run, which paces the callbacks by timed waits while
 * FadeCurtain moves the alpha alongside. With the default times onEndClose comes at about 0.3
 * seconds, onStartOpen at 0.4 and finish at 0.7.
 */
#include "orvextension/gui/TransitionGUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

namespace OrvExtension::GUI {

ENGINE_REGISTER_COMPONENT(TransitionGUI)

void TransitionGUI::OnEnable() {
  if (!curtain.alive()) return;
  // Run lives on this object, so switching off a curtain placed here would stop it too.
  if (curtain->gameObject() == gameObject()) {
    engine::Log::Warning("TransitionGUI: the curtain is on the transition's own object; make it a child, or hiding "
                         "it stops the transition");
    return;
  }
  curtain->gameObject()->SetActive(false);
}

void TransitionGUI::FadeCurtain(float to, float duration) {
  fade.Kill();
  // The tween holds its own reference and checks it on each step, because the curtain may be
  // destroyed during a fade.
  engine::Ref<engine::Image> image = curtain;
  fade = engine::Tween::To([image] { return image.alive() ? image->color().a : 0.0f; },
                           [image](float a) {
                             if (!image.alive()) return;
                             engine::Color c = image->color();
                             c.a = a;
                             image->SetColor(c);
                           },
                           to, duration)
             .SetEase(engine::Ease::InOutSine)
             .SetUpdate(true)
             .SetTarget(curtain.get());
}

void TransitionGUI::ShowTransition(std::function<void()> onEndClose, std::function<void()> onStartOpen,
                                   std::function<void()> finish) {
  // The routine and the fade are stopped separately, as the tween would otherwise keep changing
  // the alpha. Callbacks the old transition had not reached never run.
  StopCoroutine(running);
  fade.Kill();
  if (!curtain.alive()) {
    engine::Log::Error("TransitionGUI: no curtain image set; the swap runs without a transition");
    isShowing = false;
    // The callbacks still run, at once and in their usual order, so the caller's swap happens even
    // without a curtain.
    if (onEndClose) onEndClose();
    if (onStartOpen) onStartOpen();
    if (finish) finish();
    return;
  }
  running = StartCoroutine(Run(std::move(onEndClose), std::move(onStartOpen), std::move(finish)));
}

engine::Routine TransitionGUI::Run(std::function<void()> onEndClose, std::function<void()> onStartOpen,
                                   std::function<void()> finish) {
  curtain->raycastTarget = true;
  isShowing = true;
  curtain->gameObject()->SetActive(true);
  engine::Color c = curtain->color();
  // FadeCurtain starts from the current alpha, which an interrupted transition may have left
  // partway.
  c.a = 0.0f;
  curtain->SetColor(c);
  FadeCurtain(1.0f, timeOpen);
  co_await engine::WaitForSecondsRealtime(timeOpen);

  if (onEndClose) onEndClose();
  co_await engine::WaitForSecondsRealtime(timeWait);

  if (onStartOpen) onStartOpen();
  if (!curtain.alive()) co_return;
  // Taps stop being caught as the curtain starts to lift, not when it is gone.
  curtain->raycastTarget = false;
  // The fade-out lasts timeClose, so the curtain is fully clear when it is switched off.
  FadeCurtain(0.0f, timeClose);
  co_await engine::WaitForSecondsRealtime(timeClose);

  if (curtain.alive()) curtain->gameObject()->SetActive(false);
  // Cleared before finish, so the callback already sees IsShowing as false.
  isShowing = false;
  if (finish) finish();
}

}  // namespace OrvExtension::GUI
