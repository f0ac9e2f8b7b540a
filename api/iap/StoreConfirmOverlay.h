// StoreConfirmOverlay: the store's confirmation overlay drawn on the interface canvas: the
// product's title, description and price over a dimmed screen, with Buy and Cancel. Closing
// it any other way (its object destroyed) counts as Cancel, so a purchase never hangs.
//
// Install() makes it the store's confirmer; BaseIAPManager installs it in windowed runs when
// no other confirmer is set. Headless tests answer through LocalStore's hooks instead, or
// install it and press its buttons.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/services/store/LocalStore.h"

namespace engine {
class Button;
}

namespace API::IAP {

class StoreConfirmOverlay : public engine::Component {
 public:
  ENGINE_COMPONENT(StoreConfirmOverlay)

  static void Install();
  // Builds the overlay for `product` on a canvas of its own above every screen.
  static StoreConfirmOverlay* Show(const engine::StoreProduct& product, std::function<void(bool)> answer);
  // The overlay on screen, or null.
  static StoreConfirmOverlay* Current() { return current.get(); }

  static constexpr int kSortingOrder = 30000;

  void Answer(bool confirm);
  engine::Button* BuyButton() const { return buy.get(); }
  engine::Button* CancelButton() const { return cancel.get(); }

  void OnDestroy() override;

 private:
  std::function<void(bool)> pendingAnswer;
  engine::Ref<engine::Button> buy;
  engine::Ref<engine::Button> cancel;
  static inline engine::Ref<StoreConfirmOverlay> current;
};

}  // namespace API::IAP
