// ParkourBot: a bot that races the player over the navigation mesh, area by area (one area
// per stage). Four states drive it: MoveState runs to the next course point and now and then
// picks a rest or a suicide, RestState waits, SuicideState runs to a suicide point and falls
// or crashes there, DieState waits and respawns at the area's first point. The bot leaves the
// race at its end stage or after maxDie deaths. Its pace follows the player's stage through
// HigherConfigs (at or ahead of the player) and LowerConfigs (behind).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/TextMesh.h"
#include "game/bots/AgentController.h"
#include "game/bots/ParkourArea.h"
#include "orvextension/Caller.h"
#include "orvextension/RecylableObject.h"
#include "orvextension/StateMachine.h"

namespace game {

// One participant of the race, ranked by stage (a global stage index).
class ProfileData {
 public:
  ProfileData() = default;
  // LastTimeUpdate starts at the current game time.
  ProfileData(std::string name, int stage, bool isPlayer);
  void Reflect(engine::FieldVisitor& v) {
    v("Name", Name);
    v("stage", stage);
    v("IsPlayer", IsPlayer);
    v("LastTimeUpdate", LastTimeUpdate);
  }

  std::string Name;
  int stage = 0;
  bool IsPlayer = false;
  float LastTimeUpdate = 0;  // game time of the last stage change: earlier ranks higher on ties

  int Stage() const { return stage; }
  // Also stamps LastTimeUpdate with the current game time.
  void SetStage(int value);
};

struct ParkourBotConfigs {
  float DieRatio = 0;   // chance of a suicide when the die check fires
  float RestRatio = 0;  // chance of a rest when the rest check fires
  float MoveSpeed = 20;
  float Acceleration() const { return MoveSpeed * 2; }
  float AngularSpeed() const { return MoveSpeed * 20; }
  void Reflect(engine::FieldVisitor& v) {
    v("DieRatio", DieRatio);
    v("RestRatio", RestRatio);
    v("MoveSpeed", MoveSpeed);
  }
};

struct BotStartConfig {
  int MinStage = 0;
  int StageOffset = 0;
  int TotalStage = 1;
  void Reflect(engine::FieldVisitor& v) {
    v("MinStage", MinStage);
    v("StageOffset", StageOffset);
    v("TotalStage", TotalStage);
  }
};

class ParkourBot : public OrvExtension::RecylableObject {
 public:
  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnRecyle() override;

  // --- Editor values.
  engine::Ref<AgentController> controller;
  engine::Ref<engine::TextMesh> nameText;
  std::shared_ptr<engine::Prefab> smokeEffect;  // a poolable effect
  OrvExtension::RandomDelayCaller checkDieDelay{10, 20};
  OrvExtension::RandomDelayCaller checkRestDelay{10, 20};
  float minTimeRest = 1, maxTimeRest = 2;
  ParkourBotConfigs testConfig;
  std::vector<ParkourBotConfigs> HigherConfigs{ParkourBotConfigs{}};
  std::vector<ParkourBotConfigs> LowerConfigs{ParkourBotConfigs{}};
  int maxDie = 3;
  float timeRevive = 1.5f;
  float reachTargetRange = 0.5f;
  float timeWaitDisconnect = 1;
  float gravity = 10;
  float minVelocityY = -20;
  // A suicide point the bot has come no closer to for this many seconds of game time is
  // given up (it may lie across a one-way gap): the bot races on and picks again later.
  float suicideGiveUpTime = 3;

  bool isTesting = false;
  std::function<void(ParkourBot*)> OnDisconnect;

  // --- Race.
  void Connect(int startIndex, int endIndex);
  void UpdateConfigs();
  engine::Transform* GetNextTarget() const;
  bool IsReachTarget(const engine::Transform& point) const;
  void CompleteTarget();
  void CrashSuicide(std::function<void()> finish, float distance);
  void FallSuicide(std::function<void()> finish);
  virtual void Die();
  virtual void Revive();
  void SetTesting(bool value) { isTesting = value; }
  void SetPriority(int value);

  // Ground under the bot and an obstacle ahead, for the fall movement.
  virtual bool CheckGround(engine::RaycastHit& hit) = 0;
  virtual bool CheckFront(engine::RaycastHit& hit) = 0;
  // Joined the race (name and placement done).
  virtual void OnConnected() = 0;
  // Every frame after the state machine.
  virtual void Calculation() {}

  const ParkourBotConfigs& Configs() const { return configs; }
  bool IsConnected() const { return connected; }
  int areaEndIndex() const { return endIndex; }
  int dieCount() const { return deaths; }
  bool IsSuiciding() const { return suiciding; }
  int areaPointIndex() const { return pointIndex; }
  engine::Transform* moveTarget() const { return target.get(); }
  void SetMoveTarget(engine::Transform* value) { target = value; }
  bool isAlive() const { return alive; }
  const std::shared_ptr<ProfileData>& Profile() const { return profile; }
  BotSuicidePoint* suicidePoint() const { return chosenSuicide.get(); }
  void SetSuicidePoint(BotSuicidePoint* value) { chosenSuicide = value; }
  OrvExtension::StateMachine<ParkourBot>& stateMachine() { return machine; }

  ParkourArea* CurrentArea() const;
  ParkourArea* NextArea() const;
  bool CompleteCurrentArea() const;

 protected:
  void PlaySmoke();

 private:
  void HoldArea(ParkourArea* area);
  void ReleaseArea(ParkourArea* area);
  void ReleaseAllAreas();
  void Leave();
  engine::Routine LeaveRoutine();
  engine::Routine FallRoutine(std::function<void()> finish);
  engine::Routine CrashRoutine(std::function<void()> finish, float distance);

  ParkourBotConfigs configs;
  bool connected = false;
  int endIndex = 0;
  int deaths = 0;
  bool suiciding = false;
  int pointIndex = 0;
  engine::Ref<engine::Transform> target;
  bool alive = true;
  std::shared_ptr<ProfileData> profile = std::make_shared<ProfileData>();
  engine::Ref<BotSuicidePoint> chosenSuicide;
  std::vector<engine::Ref<ParkourArea>> heldAreas;
  engine::RoutineHandle suicideRoutine;
  OrvExtension::StateMachine<ParkourBot> machine{this, 15};
};

// --- States. Their logic step runs once every 16 frames.
class MoveState : public OrvExtension::BaseState<ParkourBot> {
 public:
  void HandleLogic() override;
  engine::Ref<BotSuicidePoint> suicidePoint;
};

class RestState : public OrvExtension::BaseState<ParkourBot> {
 public:
  void Enter() override;
  void HandleLogic() override;
  float timeEnter = 0;
  float timeRest = 0;
};

class SuicideState : public OrvExtension::BaseState<ParkourBot> {
 public:
  void Enter() override;
  void HandleLogic() override;
  bool isPrepared = false;  // the movement has started
  bool isSuiciding = false;
  float closestDistance = 0;  // nearest the bot has come to the point
  float timeCloser = 0;       // game time it last came closer
};

class DieState : public OrvExtension::BaseState<ParkourBot> {
 public:
  void Enter() override;
  void HandleLogic() override;
  float timeEnter = 0;
};

}  // namespace game
