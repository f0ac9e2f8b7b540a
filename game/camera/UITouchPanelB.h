// UITouchPanelB: the screen area that turns the camera. While a finger that landed on it
// is down, its movement in pixels per frame is raised as OnChangeInput; the first
// movement after the press only re-reads the position, so a tap never jerks the view.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventSystem.h"

namespace game {

class UITouchPanelB : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  ENGINE_COMPONENT(UITouchPanelB)

  static inline engine::Event<engine::Vector2> OnChangeInput;

  bool IsTouched() const { return isTouched; }
  // Ends the drag for callers that take over the finger.
  void OnEndInput() { isTouched = false; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationFocus(bool) override { isTouched = false; }
  void OnApplicationPause(bool) override { isTouched = false; }

 private:
  engine::Vector3 FingerPosition() const;

  bool isTouched = false;
  engine::Vector3 lastTouchPosition;
  bool resetTouch = false;
  int touchedFingerID = 0;
};

}  // namespace game
