// RewardButtonB: a button that pays with coins when the player has enough and otherwise
// plays a rewarded video at its placement ID; either way OnGetSucess is raised once paid.
// Its three looks (free, buy, watch) follow the coin total.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class RewardButtonB : public engine::Component {
 public:
  ENGINE_COMPONENT(RewardButtonB)
  void Reflect(engine::FieldVisitor& v) override {
    v("price", price);
    v("adsGroup", adsGroup);
    v("buyGroup", buyGroup);
    v("freeGroup", freeGroup);
    v("priceText", priceText);
    v("ID", id);
  }

  void Awake() override;
  void OnEnable() override;

  // Shows the price and refreshes the look.
  void SetPrice(int value);
  int Price() const { return price; }
  // For owners that set the button up again and again (a booster button on each refresh):
  // placement, price and one callback, which replaces the one set before. It runs after
  // OnGetSucess.
  void Configure(const std::string& placement, int value, std::function<void()> onGet);
  // Grants without paying.
  void Get();
  void OnClick();
  // Refresh from the coin total (the argument is the event's payload; the store is read).
  void OnChangeCoin(int coin);

  // The placement of the rewarded video; an empty ID makes the button refuse to act.
  const std::string& ID() const { return id; }
  void SetID(std::string value) { id = std::move(value); }
  bool Interactable() const;
  void SetInteractable(bool value);

  engine::Event<> OnGetSucess;

  int price = 0;
  engine::Ref<engine::GameObject> adsGroup;
  engine::Ref<engine::GameObject> buyGroup;
  engine::Ref<engine::GameObject> freeGroup;
  engine::Ref<engine::Text> priceText;

 private:
  engine::Ref<engine::Button> button;
  std::string id;
  std::function<void()> configuredOnGet;
  bool canBuy = false;
  bool enabledOnce = false;
};

}  // namespace game
