// InputButtonB: an on-screen button (jump, rise, sink) that feeds InputManagerB's record of
// its ID ("Jump", "Up", "Down"): held while pressed, with the press and release edges.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "orvextension/gui/ButtonScale.h"

namespace game {

class InputButtonB : public OrvExtension::GUI::ButtonScale {
 public:
  ENGINE_COMPONENT(InputButtonB)
  void Reflect(engine::FieldVisitor& v) override {
    ButtonScale::Reflect(v);
    v("ID", ID);
  }

  std::string ID;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Update() override;
  // A button hidden while held (the flight controls when the jetpack ends) must not leave
  // its record pressing: a disabled button's frame update no longer runs.
  void OnDisable() override;
};

}  // namespace game
