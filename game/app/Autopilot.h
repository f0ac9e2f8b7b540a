// Autopilot: rides the player's rider along a stage's course line (StageCourseB) through
// the game's own input path, as a player would: the movement axes that the stick wrapper
// reads (scripted axis values) and the Space key that InputManagerB turns into a jump. It
// never moves the rider itself.
//
// Each frame it steers towards the next point of the course, presses jump when it reaches
// a jump point, stands still through a point's wait or hold (a hold lasts until a platform or
// ship arrives, wherever it carries the rider meanwhile) and, at the end of a course, goes on
// to the course's `next` (or stops: IsFinished). When the rider is put somewhere else
// (a respawn, a new world) it picks up the nearest course again. What holds play up it
// answers as a player would, after a moment on screen: a house ad is watched and closed, the
// stage clear screen goes next, the death screen replays, the name screen takes a random name
// and other popups (rating, offers) are declined.
#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/app/StageCourseB.h"
#include "game/rider/Biker.h"  // Required for: the reflected Ref<Biker> field

namespace game {

class Biker;

class Autopilot : public engine::Component {
 public:
  ENGINE_COMPONENT(Autopilot)
  void Reflect(engine::FieldVisitor& v) override {
    v("course", course);
    v("rider", rider);
    v("reachRadius", reachRadius);
    v("followNext", followNext);
  }

  engine::Ref<StageCourseB> course;  // empty: the course nearest to the rider
  engine::Ref<Biker> rider;          // empty: the gameplay manager's player
  float reachRadius = 1.0f;          // horizontal distance at which a point counts as reached
  bool followNext = true;            // go on to course->next at the end of a course

  // The autopilot of `--autoplay`: one kept across scene loads, created on first call.
  static Autopilot* Install();

  // Follows `c` from its point `from` on.
  void Follow(StageCourseB* c, size_t from = 0);
  StageCourseB* Course() const { return course.get(); }
  size_t PointIndex() const { return index; }
  // The last point of the last course was reached; the stick is released.
  bool IsFinished() const { return finished; }
  int JumpsPressed() const { return jumps; }
  // The stick vector sent this frame (after the camera's turn).
  engine::Vector2 LastStick() const { return lastStick; }

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Biker* Rider() const;
  void Release();
  void Steer(Biker* r, const engine::Vector3& towards, float speed);
  void PressJump();
  bool Reached(const engine::Vector3& pos) const;
  bool AnswerScreens();

  size_t index = 0;
  bool finished = false;
  bool jumpHeld = false;
  bool haveLast = false;
  bool lost = false;  // the rider was dead or switched off since the last step
  int jumps = 0;
  float waitLeft = -1;  // < 0: the current point's wait has not begun
  bool holding = false;  // standing at the current point until its holdFor arrives
  float holdDistance = 0;  // of the holdFor from its mark, last frame
  float screenShown = 0;  // real seconds the screen being answered has been up
  engine::Vector3 lastPos;
  engine::Vector2 lastStick;
};

}  // namespace game
