// Enumerations of the shop catalogue. VehicleType, the kind of a bike model, lives with the
// bike model (game/rider/BikeModel.h).
#pragma once

namespace game {

enum class HatSlot { Hat = 0, Glass = 1 };
enum class BuyType { Coin = 0, Ads = 1 };
enum class VehicleSlot { Normal = 0, Foot = 1, Jetpack = 2, HoverBike = 3 };

}  // namespace game
