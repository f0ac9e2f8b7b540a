/*
 * Start and Update both place the rider through PlaceRider. Each method looks the player up again
 * through the gameplay manager, so no pointer to a rider is kept between frames.
 */
#include "game/app/TestCourseStartB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TestCourseStartB)

namespace {
Biker* Player() {
  GameplayManagerB* gm = GameplayManagerB::Ins();
  return gm ? gm->player.get() : nullptr;
}
}  // namespace

void TestCourseStartB::Start() {
  Biker* rider = Player();
  if (!rider) {
    engine::Log::Error("TestCourseStartB: no GameplayManagerB with a player in the scene; nothing to start");
    return;
  }
  PlaceRider();
  rider->SetIsActivated(true);
}

void TestCourseStartB::Update() {
  Biker* rider = Player();
  if (!rider) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::R) || rider->transform()->position().y < resetHeight) PlaceRider();
}

void TestCourseStartB::PlaceRider() {
  Biker* rider = Player();
  if (!rider || !startPoint) return;
  rider->SetPosition(startPoint.get(), true);
  // The move comes first, so a dead rider is already on the start point when Revive runs.
  if (!rider->IsAlive()) rider->Revive();
}

}  // namespace game
