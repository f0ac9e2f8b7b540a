// Button: raises onClick when a press and its release land on it while it is interactable.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_COMPONENT(Button)
  void Reflect(FieldVisitor& v) override {
    ReflectSelectable(v);
  }

  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Clicks as a touch would (tests, tutorials, keyboard shortcuts).
  void Press();
};

}  // namespace engine
