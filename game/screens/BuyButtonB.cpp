/*
 * Keeps the price coloured by whether the coin total covers it, and on a tap spends the coins
 * first and raises OnBuy only if the spending succeeded.
 */
#include "game/screens/BuyButtonB.h"

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/data/DataManagerB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BuyButtonB)

void BuyButtonB::OnEnable() {
  // A second enabling must not subscribe again: with two click listeners one tap would run
  // OnClick, and so the payment, twice.
  if (enabledOnce) return;
  enabledOnce = true;
  ColorPrice();
  DataManagerB::OnChangeCoin.Add(this, [this](int) { ColorPrice(); });
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void BuyButtonB::SetPrice(int value) {
  price = value;
  if (engine::Text* t = priceText.get()) t->SetText(std::to_string(value));
  ColorPrice();
}

void BuyButtonB::ColorPrice() {
  if (engine::Text* t = priceText.get())
    t->SetColor(DataManagerB::Coin() >= price ? engine::Color(1, 1, 1, 1) : engine::Color(1, 0, 0, 1));
}

void BuyButtonB::OnClick() {
  // The coins and what they buy are stored together: a crash never takes one without the other.
  engine::PlayerPrefs::Transaction together;
  if (DataManagerB::SpendCoin(price)) OnBuy.Invoke();
}

}  // namespace game
