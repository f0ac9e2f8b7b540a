// CharacterSoundConfigB: the rider's sounds, a data asset. The controller plays
// CyclingSound (looped), deadSound, SupperJump and one of hardLandingSounds.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Reflect.h"

namespace game {

class CharacterSoundConfigB : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(CharacterSoundConfigB)
  void Reflect(engine::FieldVisitor& v) override;

  using Clip = std::shared_ptr<engine::AudioClip>;
  float CyclingTimeStep = 0;
  std::vector<Clip> footStepWalkSounds;
  std::vector<Clip> footStepRunSounds;
  std::vector<Clip> landingSounds;
  std::vector<Clip> hardLandingSounds;
  std::vector<Clip> climbSounds;
  std::vector<Clip> CyclingSounds;
  Clip CyclingSound;
  Clip deadSound;
  Clip SupperJump;
};

}  // namespace game
