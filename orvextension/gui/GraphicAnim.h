// Graphic animations that show and hide parts of a screen: the base every screen's GUIAnim
// drives, the pose records and the typed base with a pose per state. Concrete kinds are
// GraphicFade, GraphicMove and GraphicScale. Tweens run on unscaled time so that screens
// animate while the game is paused.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace OrvExtension::Animation {

enum class GraphicState { Visible = 0, Hidden = 1 };

inline GraphicState Opposite(GraphicState state) {
  return state == GraphicState::Visible ? GraphicState::Hidden : GraphicState::Visible;
}

class BaseGraphicAnim : public engine::Component {
 public:
  // Starts the animation towards `state`; `finish` runs once when it is done (it never runs
  // when the animation is killed first).
  virtual void PlayAnimation(GraphicState state, std::function<void()> finish) = 0;
  // Stops whatever is running; its finish is dropped.
  virtual void KillAnimation() = 0;
  // The pose of `state` at once.
  virtual void SetState(GraphicState state) = 0;

  // Played by the screen's GUIAnim.
  bool ControlByGUIAnim = true;
  // The screen waits for it (only the scale animation honours this).
  bool mustWait = true;

 protected:
  void ReflectBase(engine::FieldVisitor& v) {
    v("ControlByGUIAnim", ControlByGUIAnim);
    v("mustWait", mustWait);
  }
};

struct GraphicAnimConfigs {
  engine::Ease Ease = engine::Ease::OutQuad;
  float TimeDo = 0.5f;
  void Reflect(engine::FieldVisitor& v) {
    v("Ease", Ease);
    v("TimeDo", TimeDo);
  }
};

struct GraphicFadeConfig : GraphicAnimConfigs {
  float Alpha = 1.0f;
  void Reflect(engine::FieldVisitor& v) {
    GraphicAnimConfigs::Reflect(v);
    v("Alpha", Alpha);
  }
};

struct MoveConfigs : GraphicAnimConfigs {
  engine::Vector2 AnchorPosition;
  void Reflect(engine::FieldVisitor& v) {
    GraphicAnimConfigs::Reflect(v);
    v("AnchorPosition", AnchorPosition);
  }
};

struct ScaleConfigs : GraphicAnimConfigs {
  engine::Vector3 Scale = engine::Vector3::one();
  void Reflect(engine::FieldVisitor& v) {
    GraphicAnimConfigs::Reflect(v);
    v("Scale", Scale);
  }
};

template <class T>
class GraphicAnim : public BaseGraphicAnim {
 public:
  const T& GetConfigs(GraphicState state) const {
    return state == GraphicState::Visible ? visibleConfigs : hiddenConfigs;
  }
  const T& GetOpositeConfigs(GraphicState state) const { return GetConfigs(Opposite(state)); }

  void SetState(GraphicState state) override { ApplyConfigs(GetConfigs(state)); }

  // Seconds (unscaled) before the tween starts.
  float delayPlay = 0.0f;
  T visibleConfigs;
  T hiddenConfigs;

 protected:
  virtual void ApplyConfigs(const T& configs) = 0;

  void ReflectGraphicAnim(engine::FieldVisitor& v) {
    ReflectBase(v);
    v("delayPlay", delayPlay);
    v("visibleConfigs", visibleConfigs);
    v("hiddenConfigs", hiddenConfigs);
  }
};

}  // namespace OrvExtension::Animation
