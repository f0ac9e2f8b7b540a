// What a gift offers; it also picks the gift popup's header picture.
#pragma once

namespace game {

enum class GiftType { Booster = 0, ShopItem = 1 };

}  // namespace game
