/*
 * Registers the asset and names each sound field for the visitor. The strings are keys of their
 * own: renaming a member leaves them unchanged, so both must be edited knowingly.
 */
#include "game/rider/CharacterSoundConfigB.h"

namespace game {

ENGINE_REGISTER_DATA_ASSET(CharacterSoundConfigB)

void CharacterSoundConfigB::Reflect(engine::FieldVisitor& v) {
  v("CyclingTimeStep", CyclingTimeStep);
  v("footStepWalkSounds", footStepWalkSounds);
  v("footStepRunSounds", footStepRunSounds);
  v("landingSounds", landingSounds);
  v("hardLandingSounds", hardLandingSounds);
  v("climbSounds", climbSounds);
  v("CyclingSounds", CyclingSounds);
  v("CyclingSound", CyclingSound);
  v("deadSound", deadSound);
  v("SupperJump", SupperJump);
}

}  // namespace game
