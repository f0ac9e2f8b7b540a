/*
 * Moves objects along waypoint lists with path tweens, while turning is done apart from that:
 * waypoint callbacks only set targetQ, and Update eases the rotation towards it. Waypoints are
 * read as world positions when a move starts, so moving them later does not bend a running path. A
 * transporter waits until the player's trigger calls Go, and isMoved blocks another start until
 * ResetPosition clears it. The ship also resets on each revive.
 */
#include "game/level/Movers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"
#include "game/rider/Biker.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

ENGINE_REGISTER_COMPONENT(MoveObjectB)
ENGINE_REGISTER_COMPONENT(TransporterB)
ENGINE_REGISTER_COMPONENT(ShipB)
ENGINE_REGISTER_COMPONENT(TransportReseterB)

Quaternion YawTowards(const Vector3& from, const Vector3& to) {
  Vector3 dir = to - from;
  dir.y = 0;
  // The limit is on the squared length, so level distances under 0.0001 count as no direction,
  // where normalizing would be meaningless.
  if (dir.sqrMagnitude() < 1e-8f) return Quaternion::identity();
  return Quaternion::LookRotation(dir.normalized(), Vector3::up());
}

static Quaternion TurnTowards(const Quaternion& current, const Quaternion& target, float rate) {
  // Covers a share of the remaining turn each frame: rate 5 at 0.02 seconds gives 0.1. The clamp
  // makes a very long frame land on the target instead of overshooting.
  return Quaternion::Lerp(current, target, engine::Mathf::Clamp01(rate * engine::Time::deltaTime()));
}

// --- MoveObjectB ------------------------------------------------------------------------

void MoveObjectB::OnEnable() {
  // Only the first enable starts the path; enabling again later does not send the platform back to
  // its first point.
  if (firstEnableDone) return;
  firstEnableDone = true;
  Move();
}

void MoveObjectB::Move() {
  path.clear();
  for (const auto& point : points)
    if (engine::Transform* p = point.get()) path.push_back(p->position());
  if (path.empty()) {
    engine::Log::Warning(engine::Str("MoveObjectB '", gameObject()->name(),
                                     "': no waypoints; add transforms to points. It stays where it is"));
    return;
  }
  // Closing comes before reversing, so a closed path keeps its start: A, B, C becomes A, B, C, A
  // and then A, C, B, A. An open one reversed starts at C.
  if (closedPath) path.push_back(path.front());
  if (reversePath) std::reverse(path.begin(), path.end());
  // The old tween has to go first, or it would keep pulling the platform along its previous path.
  moveTween.Kill();
  transform()->SetPosition(path[0]);
  if (path.size() < 2) return;
  moveTween = engine::Tweens::Path(transform(), path, timeMove)
                  .SetEase(ease)
                  .SetLoops(-1, loopType)
                  .OnWaypointChange([this](int i) { OnWaypoint(i); });
}

void MoveObjectB::OnWaypoint(int i) {
  const int count = static_cast<int>(path.size());
  if (lookAtTarget && i >= 0 && i < count) {
    // tempDir remembers the way back. On a yoyo path of three points, index 2 sets it and faces
    // point 1, index 1 then faces point 0, and index 0 clears it and faces point 1 again.
    if (i + 1 == count) tempDir = true;
    int step;
    if (i == 0) {
      tempDir = false;
      step = 1;
    } else {
      step = tempDir ? -1 : 1;
    }
    const int next = i + step;
    // With no neighbour in range, the last facing is kept.
    if (next >= 0 && next < count) targetQ = YawTowards(path[i], path[next]);
  }
  if (useDebug) engine::Log::Info(engine::Str("Index: ", i));
}

void MoveObjectB::Update() {
  if (lookAtTarget) transform()->SetRotation(TurnTowards(transform()->rotation(), targetQ, rotationSpeed));
}

// --- TransporterB -----------------------------------------------------------------------

void TransporterB::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  // A virtual call, so a ship is also placed at its quay here.
  ResetPosition();
}

void TransporterB::ResetPosition() {
  isMoved = false;
  if (engine::GameObject* g = guide.get()) g->SetActive(true);
}

void TransporterB::Go() {
  isMoved = true;
  if (engine::GameObject* g = guide.get()) g->SetActive(false);
}

void TransporterB::Back() {
  isMoved = true;
  if (engine::GameObject* g = guide.get()) g->SetActive(false);
}

void TransporterB::OnTriggerEnter(engine::Collider* other) {
  // Entering again after setting off does nothing until a reset.
  if (!isMoved && other && other->CompareTag("Player")) Go();
}

// --- ShipB ------------------------------------------------------------------------------

void ShipB::Awake() {
  _collider.Reset(GetComponent<engine::Collider>());
  Biker::OnRevive.Add(this, [this] { ResetPosition(); });
}

void ShipB::OnDestroy() {
  moveTween.Kill();
  // The handler captures `this`, so it must be removed before the ship is gone.
  Biker::OnRevive.RemoveAll(this);
}

void ShipB::ResetPosition() {
  TransporterB::ResetPosition();
  // Killed before the ship is placed, or a voyage still running would carry it off the quay again.
  moveTween.Kill();
  if (!movePoints.empty() && movePoints[0].alive()) {
    transform()->SetPosition(movePoints[0]->position());
    // Only the target changes, so the ship swings round to the quay's facing over the next frames,
    // although its position jumps at once.
    targetQ = movePoints[0]->rotation();
  } else {
    engine::Log::Warning(engine::Str("ShipB '", gameObject()->name(),
                                     "': no quay; set movePoints[0]. It waits where it is"));
  }
  // Undoes Go, which switches the collider off for the voyage.
  if (engine::Collider* c = _collider.get()) c->SetEnabled(true);
}

void ShipB::Go() {
  TransporterB::Go();
  std::vector<Vector3> route;
  // Dead waypoints are left out and the route joins their neighbours directly.
  for (const auto& point : movePoints)
    if (engine::Transform* p = point.get()) route.push_back(p->position());
  Move(route);
  if (engine::Collider* c = _collider.get()) c->SetEnabled(false);
}

void ShipB::Move(const std::vector<Vector3>& path) {
  moveTween.Kill();
  if (path.empty()) return;
  transform()->SetPosition(path[0]);
  if (path.size() < 2) return;
  // By now the ship stands at the first point and Go has marked it as moved, so it stays there
  // until a reset.
  if (speed <= 0) {
    engine::Log::Warning(engine::Str("ShipB '", gameObject()->name(), "': speed ", speed,
                                     " cannot sail; set a speed above 0"));
    return;
  }
  const int last = static_cast<int>(path.size()) - 1;
  // Speed based, so `speed` is units per second and not a duration: a route of 20 units at speed 5
  // takes 4 seconds.
  moveTween = engine::Tweens::Path(transform(), path, speed)
                  .SetSpeedBased()
                  .SetEase(engine::Ease::Linear)
                  .OnWaypointChange([this, path, last](int i) {
                    // Aims from the ship's actual position. The path is captured by copy because
                    // Go's route is gone once it returns, and i < last keeps i + 1 in range, so
                    // the final heading stays.
                    if (i >= 0 && i < last) targetQ = YawTowards(transform()->position(), path[i + 1]);
                  });
}

void ShipB::Update() { transform()->SetRotation(TurnTowards(transform()->rotation(), targetQ, rotationSpeed)); }

// --- TransportReseterB ------------------------------------------------------------------

void TransportReseterB::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  // Goes through the virtual ResetPosition without looking at isMoved, so a ship is brought back
  // even in the middle of its voyage.
  if (TransporterB* t = transporter.get()) t->ResetPosition();
}

}  // namespace game
