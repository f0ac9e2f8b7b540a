// GameplayManagerB: the running play. For now it holds the player's rider, which every
// other part reaches through `player`, and is the rider's parent in the scene.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace game {

class Biker;

class GameplayManagerB : public OrvExtension::Singleton<GameplayManagerB> {
 public:
  ENGINE_COMPONENT(GameplayManagerB)
  void Reflect(engine::FieldVisitor& v) override;

  engine::Ref<Biker> player;
};

}  // namespace game
