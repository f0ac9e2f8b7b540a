#include "orvextension/gui/Timer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "orvextension/TimeFormat.h"
#include "orvextension/gui/OrvEManager.h"

namespace OrvExtension::GUI {

Timer::~Timer() { StopRoutine(); }

std::string Timer::Format(int second) const {
  switch (type) {
    case TimerType::hour: return DateTimeExtension::GetHourFormat(second);
    case TimerType::minute: return DateTimeExtension::GetMinuteFormat(second);
    case TimerType::second: break;
  }
  return std::to_string(second);
}

void Timer::StopRoutine() {
  // The routine lives on the manager; stopping it needs no component of ours.
  if (routine.IsRunning())
    if (engine::Engine* e = engine::Engine::Current()) e->StopRoutine(routine);
  routine = {};
}

void Timer::CountDown(int second, std::function<void()> finish) {
  if (!countDownText.alive()) countDownText = GetComponent<engine::Text>();
  currentSecond = second;
  isStop = false;
  StopRoutine();
  OrvEManager* host = OrvEManager::Ins();
  if (!host) return;
  routine = host->StartCoroutine(Run(engine::Ref<Timer>(this), std::move(finish)));
}

void Timer::StopCountDown(bool completely) {
  if (completely) {
    StopRoutine();
    isStop = false;
  } else {
    isStop = true;
  }
}

engine::Routine Timer::Run(engine::Ref<Timer> timer, std::function<void()> finish) {
  // Re-checked after every wait: the timer may be destroyed while the manager runs this.
  while (timer.alive() && timer->currentSecond > 0) {
    if (engine::Text* text = timer->countDownText.get()) text->SetText(timer->Format(timer->currentSecond));
    timer->currentSecond -= 1;
    co_await engine::WaitForSecondsRealtime(1.0f);
    // Polled: a capturing WaitWhile predicate in a loop trips a use-after-free in this
    // compiler's coroutine temporaries.
    while (timer.alive() && timer->isStop) co_await engine::NextFrame();
  }
  if (timer.alive() && finish) finish();
}

}  // namespace OrvExtension::GUI

ENGINE_REGISTER_COMPONENT(OrvExtension::GUI::Timer)
