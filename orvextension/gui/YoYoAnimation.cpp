/*
 * Swings an object between two local points with an endless tween sequence of two legs. Play kills
 * the running sequence, puts the object at the start point and builds the sequence anew from the
 * timing fields. The two ends are worked out once, while hasPath is false, so later changes to
 * distance, axis, pivot or reverse don't move them.
 */
#include "orvextension/gui/YoYoAnimation.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

void YoYoAnimation::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("reverse", reverse);
  v("distance", distance);
  v("timeDo", timeDo);
  v("timeDelay", timeDelay);
  v("useStay", useStay);
  v("timeStay1", timeStay1);
  v("timeStay2", timeStay2);
  v("ease", ease);
  v("axis", axis);
  v("pivot", pivot);
  v("alwayUpdate", alwayUpdate);
}

void YoYoAnimation::Play() {
  Stop();
  if (!hasPath) {
    SettleLayout();
    const engine::Vector3 origin = transform()->localPosition();
    engine::Vector3 direction = axis == AnimAxis::X   ? engine::Vector3::right()
                                : axis == AnimAxis::Z ? engine::Vector3::forward()
                                                      : engine::Vector3::up();
    startPoint = origin;
    endPoint = origin;
    switch (pivot) {
      case AnimPivot::Positive: endPoint = origin + direction * distance; break;
      case AnimPivot::Negative: startPoint = origin - direction * distance; break;
      case AnimPivot::Center:
        // Half the distance lies on each side: with origin y 0 and distance 0.1 the ends are -0.05
        // and 0.05.
        startPoint = origin - direction * (distance * 0.5f);
        endPoint = origin + direction * (distance * 0.5f);
        break;
    }
    if (reverse) std::swap(startPoint, endPoint);
    hasPath = true;
  }
  // A replay may find the object part-way, so it snaps back before the first leg.
  transform()->SetLocalPosition(startPoint);
  // One timeline for the whole loop, so the legs and pauses never drift apart.
  engine::Transform* t = transform();
  tween = engine::Tweens::CreateSequence();
  tween.Append(engine::Tweens::MoveLocal(t, endPoint, timeDo).SetEase(ease));
  if (useStay && timeStay1 > 0) tween.AppendInterval(timeStay1);
  tween.Append(engine::Tweens::MoveLocal(t, startPoint, timeDo).SetEase(ease));
  if (useStay && timeStay2 > 0) tween.AppendInterval(timeStay2);
  // Restart is enough because the sequence already holds the way back.
  tween.SetLoops(-1, engine::LoopType::Restart).SetDelay(timeDelay).SetUpdate(alwayUpdate).SetTarget(t);
}

void YoYoAnimation::Stop() { tween.Kill(); }

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::YoYoAnimation)
