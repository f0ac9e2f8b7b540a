// Timer: a second-by-second countdown shown on a text. The countdown runs on the
// OrvEManager's object, so it goes on while the timer's own object is inactive, and on
// real time, so it goes on while the game is paused.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace OrvExtension::GUI {

enum class TimerType { hour = 0, minute = 1, second = 2 };

class Timer : public engine::Component {
 public:
  ENGINE_COMPONENT(Timer)
  void Reflect(engine::FieldVisitor& v) override {
    v("type", type);
    v("countDownText", countDownText);
  }
  ~Timer() override;

  // Shows `second`, `second` - 1, ... 1, one per second, then runs `finish` a second after
  // the last. Replaces a countdown already running (its finish never runs).
  void CountDown(int second, std::function<void()> finish);
  void AddSecond(int second) { currentSecond += second; }
  // Completely: ends the countdown (finish never runs). Else pauses it until ContinueCountDown.
  void StopCountDown(bool completely);
  void ContinueCountDown() { isStop = false; }
  void SetType(TimerType value) { type = value; }

  engine::Text* CountDownText() const { return countDownText.get(); }
  int CurrentSecond() const { return currentSecond; }
  bool IsCounting() const { return routine.IsRunning(); }

  // `second` as this timer shows it: "01:02:03", "62:03" or "3723".
  std::string Format(int second) const;

 private:
  static engine::Routine Run(engine::Ref<Timer> timer, std::function<void()> finish);
  void StopRoutine();

  TimerType type = TimerType::second;
  engine::Ref<engine::Text> countDownText;
  bool isStop = false;
  int currentSecond = 0;
  engine::RoutineHandle routine;
};

}  // namespace OrvExtension::GUI
