// Selectable: the base of controls that react to touches (Button, Slider, InputField).
// The colour-tint transition fades the target graphic's tint between the state colours
// over fadeDuration seconds of real time (menus work while the game is paused).
#pragma once

#include "engine/core/Reflect.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Graphic;
class RectTransform;

// The tints for the states, which ApplyTint multiplies by colorMultiplier before use.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  // Seconds for a change of state; zero or less sets the new tint at once.
  float fadeDuration = 0.1f;

  void Reflect(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
    v("fadeDuration", fadeDuration);
  }
};

// A derived control that overrides a pointer handler or OnEnable must call the version here too,
// as Slider does, or the pressed flag and the first tint are lost.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // With None the state is still tracked, but the graphic's tint is left alone.
  enum class Transition { None = 0, ColorTint = 1 };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable() const { return interactableValue; }
  // Only stores the flag; the tint follows in the next Update.
  void SetInteractable(bool v) { interactableValue = v; }
  // Interactable and not inside a canvas group that turns interaction off.
  bool IsInteractable() const;

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Graphic* targetGraphic() const { return target.get(); }
  void SetTargetGraphic(Graphic* g) { target.Reset(g); }
  RectTransform* rectTransform() const;

  State currentState() const;
  bool isPointerDown() const { return pointerDown; }
  bool isPointerInside() const { return pointerInside; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // Derived classes call this from their own Reflect to include the shared fields.
  void ReflectSelectable(FieldVisitor& v) {
    v("interactable", interactableValue);
    v("transition", transition);
    v("colors", colors);
    v("targetGraphic", target);
  }
  Ref<Graphic> target;
  bool interactableValue = true;
  // Follows the left button only.
  bool pointerDown = false;
  bool pointerInside = false;

 private:
  void ApplyTint(bool instant);
  // The two ends of the current fade.
  Color fromColor, toColor;
  // The fade is running while fadeTime is below fadeLength.
  float fadeTime = 0, fadeLength = 0;
  // The state last passed through ApplyTint, which Update compares with the current one.
  State shownState = State::Normal;
  // True once a tint has been applied since the control was enabled; until then there is no
  // earlier tint to fade from.
  bool tinted = false;
};

}  // namespace engine
