// BuyButtonB: a button that pays with coins only. Its price turns red while the player
// cannot afford it; a tap then does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class BuyButtonB : public engine::Component {
 public:
  ENGINE_COMPONENT(BuyButtonB)
  void Reflect(engine::FieldVisitor& v) override {
    v("priceText", priceText);
    v("price", price);
  }

  void OnEnable() override;

  void SetPrice(int value);
  int Price() const { return price; }
  void OnClick();

  // Raised after the coins were taken.
  engine::Event<> OnBuy;

  engine::Ref<engine::Text> priceText;
  int price = 0;

 private:
  void ColorPrice();
  bool enabledOnce = false;
};

}  // namespace game
