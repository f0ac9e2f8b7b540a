// WorldStartB: starts play in the first scene until a full app start takes over. Once the
// world manager has placed the rider in the first world (IsInitilized), it activates the
// rider and opens the play screen, once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace game {

class WorldStartB : public engine::Component {
 public:
  ENGINE_COMPONENT(WorldStartB)
  void Reflect(engine::FieldVisitor& v) override { v("openPlayScreen", openPlayScreen); }

  bool openPlayScreen = true;
  bool HasStarted() const { return started; }

  void Start() override;

 private:
  engine::Routine IEWaitWorld();
  bool started = false;
};

}  // namespace game
