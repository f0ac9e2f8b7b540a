/*
 * Stores the model whose state a part follows.
 */
#include "game/rider/BikePart.h"

#include "game/rider/BikeModel.h"

namespace game {

void BikePart::SetController(BikeModel* model) { controller.Reset(model); }

ENGINE_REGISTER_COMPONENT(BikePart)

}  // namespace game
