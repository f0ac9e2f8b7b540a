/*
 * Registers the gameplay tuning and audio configuration types as data assets.
 */
#include "game/gameplay/GameConfigsB.h"

namespace game {

ENGINE_REGISTER_DATA_ASSET(GameAudioConfig)
ENGINE_REGISTER_DATA_ASSET(GameConfigsB)

}  // namespace game
