/*
 * Runs one bot through the race, from joining to recycling. Connect places it at a stage's first
 * point, then Update steps the state machine, whose states call back into the bot for targets,
 * suicides, deaths and revivals. Progress is the profile's stage plus pointIndex, and the current
 * area, next area and target are worked out from these on each call, so the order of stage changes
 * and area lookups matters. Leaving waits a moment and then recycles the object, which gives back
 * the areas it still holds.
 */
#include "game/bots/ParkourBot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/bots/ParkourBotManager.h"
#include "game/data/DataManagerB.h"
#include "orvextension/PoolObjects.h"

namespace game {

using engine::Time;
using engine::Vector3;

ProfileData::ProfileData(std::string name, int stage, bool isPlayer)
    : Name(std::move(name)), stage(stage), IsPlayer(isPlayer), LastTimeUpdate(Time::time()) {}

void ProfileData::SetStage(int value) {
  stage = value;
  LastTimeUpdate = Time::time();
}

void ParkourBot::Reflect(engine::FieldVisitor& v) {
  RecylableObject::Reflect(v);
  v("controller", controller);
  v("nameText", nameText);
  v("smokeEffect", smokeEffect);
  v("checkDieDelay", checkDieDelay);
  v("checkRestDelay", checkRestDelay);
  v("minTimeRest", minTimeRest);
  v("maxTimeRest", maxTimeRest);
  v("testConfig", testConfig);
  v("HigherConfigs", HigherConfigs);
  v("LowerConfigs", LowerConfigs);
  v("maxDie", maxDie);
  v("timeRevive", timeRevive);
  v("reachTargetRange", reachTargetRange);
  v("timeWaitDisconnect", timeWaitDisconnect);
  v("gravity", gravity);
  v("minVelocityY", minVelocityY);
  v("suicideGiveUpTime", suicideGiveUpTime);
}

void ParkourBot::Awake() {
  profile = std::make_shared<ProfileData>("", 0, false);
  // A starting value until Connect calls UpdateConfigs, and the tuning that stays if the chosen
  // list turns out empty.
  if (!HigherConfigs.empty()) configs = HigherConfigs.front();
  else
    engine::Log::Error(engine::Str("[ParkourBot] ", gameObject()->name(), ": HigherConfigs is empty; give it an entry"));
  if (!controller) controller = GetComponent<AgentController>();
}

void ParkourBot::Update() {
  // The states run first, so Calculation sees any change of state or target made in this frame.
  machine.FrameUpdate();
  Calculation();
}

void ParkourBot::FixedUpdate() { machine.CurrentState()->PhysicsUpdate(); }

void ParkourBot::OnRecyle() {
  // Clearing this makes MoveState do nothing until the next Connect.
  connected = false;
  suiciding = false;
  if (AgentController* c = controller.get()) {
    c->StopJump();
    c->Active(false);
  }
  // Left open by the race rules: a bot that leaves gives its areas back, so their
  // navigation pieces go off once nobody runs there.
  ReleaseAllAreas();
  RecylableObject::OnRecyle();
}

ParkourArea* ParkourBot::CurrentArea() const {
  ParkourAreaManager* areas = ParkourAreaManager::Ins();
  return areas ? areas->GetArea(profile->stage) : nullptr;
}

ParkourArea* ParkourBot::NextArea() const {
  ParkourAreaManager* areas = ParkourAreaManager::Ins();
  return areas ? areas->GetArea(profile->stage + 1) : nullptr;
}

bool ParkourBot::CompleteCurrentArea() const {
  ParkourArea* area = CurrentArea();
  // pointIndex is the last point reached. An area of 4 points is complete from index 3 on, and one
  // without points at once, since 0 >= -1.
  return !area || pointIndex >= static_cast<int>(area->Points.size()) - 1;
}

void ParkourBot::HoldArea(ParkourArea* area) {
  if (!area) return;
  area->Connect();
  // One entry is kept for each Connect. On the world's last area the clamped lookup returns the
  // same area as current and next, so it can stand here twice.
  heldAreas.emplace_back(area);
}

void ParkourBot::ReleaseArea(ParkourArea* area) {
  if (!area) return;
  auto it = std::find_if(heldAreas.begin(), heldAreas.end(), [area](const auto& r) { return r.get() == area; });
  if (it == heldAreas.end()) return;
  // Removes a single entry to match the single Disconnect; a second hold on the same area stays in
  // force. An area the bot does not hold has already returned above.
  heldAreas.erase(it);
  area->Disconnect();
}

void ParkourBot::ReleaseAllAreas() {
  // The list is emptied before any Disconnect runs, so no hold can be given back twice. Areas that
  // no longer exist are skipped.
  auto held = std::move(heldAreas);
  heldAreas.clear();
  for (auto& area : held)
    if (ParkourArea* a = area.get()) a->Disconnect();
}

void ParkourBot::Connect(int startIndex, int endIndex) {
  connected = true;
  this->endIndex = endIndex;
  deaths = 0;
  // Must come before CurrentArea below, which looks the area up by this stage.
  profile->SetStage(startIndex);
  target = nullptr;
  alive = true;
  suiciding = false;
  pointIndex = 0;
  checkRestDelay.ResetNextTime();
  checkDieDelay.ResetNextTime();

  ParkourArea* area = CurrentArea();
  if (AgentController* c = controller.get()) {
    c->Active(true);
    if (area && !area->Points.empty() && area->Points.front())
      c->SetPosition(area->Points.front()->position());
    else
      engine::Log::Error(engine::Str("[ParkourBot] stage ", startIndex, " has no area with points; the bot stays where it is"));
  }

  std::string name = "Bot";
  if (DataManagerB* data = DataManagerB::Ins())
    if (const auto& names = data->NameDatas(); names && !names->Names.empty())
      name = names->Names[engine::Random::Range(0, static_cast<int>(names->Names.size()))];
  if (engine::TextMesh* text = nameText.get()) text->SetText(name);
  profile->Name = name;

  machine.ChangeState<MoveState>();
  // The bot holds two areas, the one it runs in and the one after it, so the next stretch is
  // enabled before it arrives. CompleteTarget moves this pair along the course.
  HoldArea(area);
  HoldArea(NextArea());
  OnConnected();
  PlaySmoke();
  UpdateConfigs();
}

void ParkourBot::UpdateConfigs() {
  if (isTesting) {
    configs = testConfig;
  } else {
    ParkourBotManager* manager = ParkourBotManager::Ins();
    const ProfileData* player = manager ? manager->playerProfile().get() : nullptr;
    // Stages ahead of the player. Without a player profile the bot is compared with itself, which
    // gives 0 and the first HigherConfigs entry.
    int d = profile->stage - (player ? player->stage : profile->stage);
    const auto& list = d >= 0 ? HigherConfigs : LowerConfigs;
    if (list.empty()) {
      engine::Log::Error(engine::Str("[ParkourBot] ", d >= 0 ? "HigherConfigs" : "LowerConfigs",
                                     " is empty; the bot keeps its tuning. Give the list an entry"));
    } else {
      // Two stages ahead takes HigherConfigs[2]. Behind the player the count starts at one stage,
      // so -1 takes LowerConfigs[0] and -3 takes LowerConfigs[2]. A gap longer than the list uses
      // its last entry.
      int i = d >= 0 ? d : -d - 1;
      configs = list[std::min(i, static_cast<int>(list.size()) - 1)];
    }
  }
  if (AgentController* c = controller.get()) {
    // Speed, turning and acceleration are set together because the last two derive from the first:
    // a MoveSpeed of 20 gives an angular speed of 400 and an acceleration of 40.
    c->SetSpeed(configs.MoveSpeed);
    if (engine::NavMeshAgent* a = c->Agent()) a->SetAngularSpeed(configs.AngularSpeed());
    c->UpdateAcceleration(configs.Acceleration());
  }
}

engine::Transform* ParkourBot::GetNextTarget() const {
  ParkourArea* area = CurrentArea();
  if (!area) return nullptr;
  if (CompleteCurrentArea()) {
    ParkourAreaManager* areas = ParkourAreaManager::Ins();
    // On the world's last area there is no next one: the clamped lookup would send the bot
    // back to this area's start, so it finishes at the last point instead.
    if (areas && profile->stage >= areas->LastAreaIndex())
      return area->Points.empty() ? nullptr : area->Points.back().get();
    // From an area's last point the bot heads for the next area's first one, so the stage changes
    // on arrival there.
    ParkourArea* next = NextArea();
    return next && !next->Points.empty() ? next->Points.front().get() : nullptr;
  }
  // Point 0 is where the bot is placed, so the first target of an area is point 1.
  size_t i = static_cast<size_t>(pointIndex + 1);
  return i < area->Points.size() ? area->Points[i].get() : nullptr;
}

bool ParkourBot::IsReachTarget(const engine::Transform& point) const {
  return Vector3::Distance(transform()->position(), point.position()) < reachTargetRange;
}

// Called when the current target is reached. In an area of 4 points, three calls raise pointIndex
// from 0 to 3, and the fourth, at the next area's first point, moves the stage on and starts again
// from 0.
void ParkourBot::CompleteTarget() {
  if (!CompleteCurrentArea()) {
    ++pointIndex;
    return;
  }
  // Has to precede SetStage, after which CurrentArea would return the following area.
  ReleaseArea(CurrentArea());
  profile->SetStage(profile->stage + 1);
  UpdateConfigs();
  pointIndex = 0;
  // At the end stage no further area is taken. The one still held is given back when the object is
  // recycled.
  if (profile->stage >= endIndex)
    Leave();
  else
    HoldArea(NextArea());
}

void ParkourBot::SetPriority(int value) {
  if (AgentController* c = controller.get()) c->SetPriority(value);
}

void ParkourBot::CrashSuicide(std::function<void()> finish, float distance) {
  suicideRoutine = StartCoroutine(CrashRoutine(std::move(finish), distance));
}

void ParkourBot::FallSuicide(std::function<void()> finish) {
  suicideRoutine = StartCoroutine(FallRoutine(std::move(finish)));
}

// Moves the bot by hand until it touches ground tagged DeadGround, sinks to kLowest or runs out of
// time, and then calls `finish`.
engine::Routine ParkourBot::FallRoutine(std::function<void()> finish) {
  constexpr float kLowest = -45.0f;
  constexpr float kTimeLimit = 10.0f;
  const float startTime = Time::time();
  const float speed = controller ? controller->MaxSpeed() : 0.0f;
  // The controller is switched off because the loop below writes the position itself.
  if (controller) controller->Active(false);
  float velocityY = 0;
  suiciding = true;
  for (bool first = true;; first = false) {
    // The first pass runs without waiting; after it there is one step per frame.
    if (!first) co_await engine::NextFrame();
    engine::Transform* t = transform();
    // A bot that lands on ordinary ground could stay there, so after 10 seconds it is put at the
    // lowest height and the fall ends.
    if (Time::time() - startTime > kTimeLimit) {
      Vector3 p = t->position();
      t->SetPosition({p.x, kLowest, p.z});
      break;
    }
    if (t->position().y <= kLowest) break;
    float dt = Time::deltaTime();
    // Gravity builds up to a capped fall speed: with 10 and a limit of -20 the cap is reached
    // after 2 seconds of free fall.
    velocityY = std::max(minVelocityY, velocityY - dt * gravity);
    engine::RaycastHit hit;
    if (velocityY < 1 && CheckGround(hit)) {
      if (hit.collider && hit.collider->CompareTag("DeadGround")) break;
      // Ordinary ground cancels the sinking but not the forward motion, so the bot can slide on
      // over an edge and fall again.
      velocityY = std::max(velocityY, 0.0f);
    }
    // An obstacle ahead stops the forward part alone; the vertical part is set separately on the
    // next line.
    Vector3 move = CheckFront(hit) ? Vector3::zero() : t->forward() * speed * dt;
    move.y = velocityY * dt;
    t->SetPosition(t->position() + move);
  }
  // Cleared before `finish`, so the death handling no longer sees the bot as suiciding.
  suiciding = false;
  if (finish) finish();
}

// Drives straight ahead until the bot is `distance` away from where it began, with no ground or
// obstacle checks.
engine::Routine ParkourBot::CrashRoutine(std::function<void()> finish, float distance) {
  const float speed = controller ? controller->MaxSpeed() : 0.0f;
  const Vector3 start = transform()->position();
  if (controller) controller->Active(false);
  suiciding = true;
  for (bool first = true;; first = false) {
    if (!first) co_await engine::NextFrame();
    engine::Transform* t = transform();
    // Tested before each step, so the bot may overshoot by part of one: at speed 20 and 0.02
    // seconds a frame it moves 0.4 at a time, and a distance of 1 ends at 1.2.
    if (Vector3::Distance(t->position(), start) >= distance) break;
    t->SetPosition(t->position() + t->forward() * speed * Time::deltaTime());
  }
  suiciding = false;
  if (finish) finish();
}

// Counts the death but does not end the race. The limit is checked in Revive, after the wait in
// DieState.
void ParkourBot::Die() {
  alive = false;
  ++deaths;
  if (AgentController* c = controller.get()) c->StopMove();
}

void ParkourBot::Revive() {
  alive = true;
  ParkourArea* area = CurrentArea();
  if (AgentController* c = controller.get()) {
    c->Active(true);
    // The stage is kept, so a death costs the bot its progress within the area and no more.
    if (area && !area->Points.empty() && area->Points.front()) c->SetPosition(area->Points.front()->position());
  }
  pointIndex = 0;
  checkRestDelay.ResetNextTime();
  checkDieDelay.ResetNextTime();
  PlaySmoke();
  // With maxDie 3 the third death still puts the bot back at the first point, and it leaves from
  // there.
  if (deaths >= maxDie) Leave();
}

void ParkourBot::Leave() {
  engine::Log::Info("Disconnect");
  StartCoroutine(LeaveRoutine());
}

engine::Routine ParkourBot::LeaveRoutine() {
  // Cleared before the wait, so MoveState gives no more orders while the bot stands ready to
  // vanish.
  connected = false;
  co_await engine::WaitForSeconds(timeWaitDisconnect);
  // Announce before recycling: switching the object off ends this routine.
  PlaySmoke();
  if (OnDisconnect) OnDisconnect(this);
  Recyle();
}

void ParkourBot::PlaySmoke() {
  if (!smokeEffect) return;
  OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(smokeEffect,
                                                                          transform()->position() + Vector3(0, 1.4f, 0));
}

// --- States.

void MoveState::HandleLogic() {
  ParkourBot* bot = Owner();
  if (!bot || !bot->IsConnected()) return;
  AgentController* c = bot->controller.get();
  // No suicide or rest is picked in the middle of a jump, but the target below is still kept up to
  // date.
  if (!c || !c->isJumping()) {
    BotSuicidePoint* picked = nullptr;
    if (ParkourArea* area = bot->CurrentArea()) {
      auto valid = area->GetValidSuicidePoints(*bot->transform());
      if (!valid.empty()) picked = valid[engine::Random::Range(0, static_cast<int>(valid.size()))];
    }
    suicidePoint = picked;
    const ParkourBotConfigs& cfg = bot->Configs();
    // The order matters: the delay is asked only when a point lies ahead, and the dice are rolled
    // only when the delay fires. The clamp keeps an edited ratio within 0 to 1.
    if (picked && bot->checkDieDelay.Call() && engine::Random::value() < engine::Mathf::Clamp01(cfg.DieRatio)) {
      // Set before the state change because SuicideState reads its point from the bot.
      bot->SetSuicidePoint(picked);
      stateMachine()->ChangeState<SuicideState>();
      return;
    }
    if (bot->checkRestDelay.Call() && engine::Random::value() < engine::Mathf::Clamp01(cfg.RestRatio)) {
      stateMachine()->ChangeState<RestState>();
      return;
    }
  }
  engine::Transform* next = bot->GetNextTarget();
  bot->SetMoveTarget(next);
  if (!next) return;
  if (c) c->SetDestination(next->position());
  // Reaching the target only advances the progress; the new target is fetched on the next logic
  // step.
  if (bot->IsReachTarget(*next)) bot->CompleteTarget();
}

void RestState::Enter() {
  ParkourBot* bot = Owner();
  timeEnter = engine::Time::time();
  // Drawn anew for each rest, so the bots do not all pause for the same time.
  timeRest = bot ? engine::Random::Range(bot->minTimeRest, bot->maxTimeRest) : 0.0f;
}

void RestState::HandleLogic() {
  if (engine::Time::time() > timeEnter + timeRest) stateMachine()->ChangeState<MoveState>();
}

void SuicideState::Enter() {
  isPrepared = false;
  isSuiciding = false;
  // Starting from infinity makes the first measured distance count as progress.
  closestDistance = engine::Mathf::Infinity;
  timeCloser = engine::Time::time();
}

void SuicideState::HandleLogic() {
  ParkourBot* bot = Owner();
  // Once the movement has started, its callback ends this state, and later logic steps must not
  // start a second routine.
  if (!bot || isPrepared) return;
  BotSuicidePoint* point = bot->suicidePoint();
  if (!point) {  // the point went with its scene
    stateMachine()->ChangeState<MoveState>();
    return;
  }
  Vector3 where = point->transform()->position();
  if (AgentController* c = bot->controller.get()) c->SetDestination(where);
  const float distance = Vector3::Distance(bot->transform()->position(), where);
  if (distance > 2.0f) {
    constexpr float kProgress = 0.5f;  // metres that count as coming closer
    // With a closest distance of 10, coming to 9.6 changes nothing while 9.4 restarts the timer.
    // Small wobbles in front of a gap therefore cannot put off giving up.
    if (distance < closestDistance - kProgress) {
      closestDistance = distance;
      timeCloser = engine::Time::time();
    } else if (engine::Time::time() - timeCloser > bot->suicideGiveUpTime) {
      engine::Log::Info(engine::Str("[ParkourBot] ", bot->Profile()->Name, " cannot reach its suicide point; races on"));
      // Forgets the point before racing on; MoveState sets a new one if it picks a suicide again.
      bot->SetSuicidePoint(nullptr);
      stateMachine()->ChangeState<MoveState>();
    }
    return;
  }
  isPrepared = true;
  isSuiciding = true;
  auto* machine = stateMachine();
  auto finish = [this, bot, machine] {
    isSuiciding = false;
    // The death is recorded before DieState begins its wait, so the bot already counts as dead
    // there.
    bot->Die();
    machine->ChangeState<DieState>();
  };
  if (point->Type == SuicideType::Crash)
    bot->CrashSuicide(finish, point->CrashDistance);
  else
    bot->FallSuicide(finish);
}

void DieState::Enter() { timeEnter = engine::Time::time(); }

void DieState::HandleLogic() {
  ParkourBot* bot = Owner();
  if (!bot || engine::Time::time() <= timeEnter + bot->timeRevive) return;
  // Revive may also start the bot's leaving. MoveState is entered either way and stays idle once
  // the bot is disconnected.
  bot->Revive();
  stateMachine()->ChangeState<MoveState>();
}

}  // namespace game
