// What a gift offer holds; it also indexes the gift popup's header pictures. The gift popup's
// folder declares the same enumeration: one definition only, whichever header is present.
#pragma once

#if __has_include("game/screens/GiftType.h")
#include "game/screens/GiftType.h"
#else
namespace game {

enum class GiftType { Booster = 0, ShopItem = 1 };

}  // namespace game
#endif
