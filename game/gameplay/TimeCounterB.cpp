/*
 * Drives one tween over `current`, from the full time to zero, and each step goes through Show to
 * redraw label and bar. The tween handle is the only running state, so starting, stopping and
 * destroying all act on it.
 */
#include "game/gameplay/TimeCounterB.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TimeCounterB)

void TimeCounterB::Show(float value, float total) {
  if (engine::TextMesh* label = text.get()) {
    label->SetText(std::to_string(static_cast<int>(std::ceil(value))));
    // Compares the raw value, yet agrees with the rounded-up digit: 3.2 reads 4 in white, 3.0
    // reads 3 in warningColor.
    label->SetColor(value > 3 ? engine::Color::white() : warningColor);
  }
  if (engine::Image* image = progressImage.get()) image->SetFillAmount(total > 0 ? value / total : 0);
}

void TimeCounterB::CountDown(float time, std::function<void()> finish) {
  gameObject()->SetActive(true);
  tween.Kill();
  current = time;
  Show(time, time);
  tween = engine::Tween::To([this] { return current; },
                            [this, time](float value) {
                              current = value;
                              Show(value, time);
                            },
                            0.0f, time);
  tween.SetEase(engine::Ease::Linear).SetTarget(this).OnComplete([this, finish = std::move(finish)] {
    // Hidden before `finish` runs, so a `finish` that shows this object again has the last word.
    gameObject()->SetActive(false);
    if (finish) finish();
  });
}

void TimeCounterB::StopCountDown() {
  tween.Kill();
  gameObject()->SetActive(false);
}

}  // namespace game
