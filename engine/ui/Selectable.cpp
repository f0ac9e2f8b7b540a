/*
 * Derives one state from the pointer flags and the interactable settings, and fades the target
 * graphic's tint to match. The pointer handlers only set flags; Update compares currentState with
 * the state last shown and starts a fade when they differ, so a change in a canvas group is
 * noticed without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  if (!target) target.Reset(GetComponent<Graphic>());
}

RectTransform* Selectable::rectTransform() const { return GetComponent<RectTransform>(); }

bool Selectable::IsInteractable() const {
  return interactableValue && CanvasGroup::For(gameObject()).interactable;
}

// The order is the precedence: disabled hides a press, and a press outlasts the pointer sliding
// off the control.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown) return State::Pressed;
  if (pointerInside) return State::Highlighted;
  return State::Normal;
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown = false;
}
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside = false; }

void Selectable::OnEnable() { ApplyTint(true); }

// Clearing the flags keeps an old press or hover from showing when the control is enabled again.
void Selectable::OnDisable() {
  pointerDown = false;
  pointerInside = false;
  if (Graphic* g = target.get(); g && transition == Transition::ColorTint) g->SetTintColor(Color::white());
  tinted = false;
}

void Selectable::ApplyTint(bool instant) {
  shownState = currentState();
  Graphic* g = target.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c;
  switch (shownState) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  c = c * colors.colorMultiplier;
  // A fade that interrupts another starts from the tint on screen, so the colour does not jump.
  // The first one after enabling starts at its own target colour.
  fromColor = tinted ? g->tintColor() : c;
  toColor = c;
  fadeTime = 0;
  fadeLength = instant ? 0 : colors.fadeDuration;
  if (fadeLength <= 0) g->SetTintColor(toColor);
  tinted = true;
}

void Selectable::Update() {
  if (currentState() != shownState) ApplyTint(false);
  Graphic* g = target.get();
  if (!g || transition != Transition::ColorTint || fadeLength <= 0 || fadeTime >= fadeLength) return;
  fadeTime += Time::unscaledDeltaTime();
  g->SetTintColor(Color::Lerp(fromColor, toColor, fadeTime / fadeLength));
}

}  // namespace engine
