// Tags the level's triggers compare against.
#pragma once

namespace game {

struct TagNamesB {
  static constexpr const char* Player = "Player";  // the rider's collider
  static constexpr const char* CoinPosition = "CoinPosition";
  static constexpr const char* Spring = "Spring";
};

}  // namespace game
