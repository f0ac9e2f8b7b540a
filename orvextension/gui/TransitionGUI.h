// TransitionGUI: a full-screen curtain that fades in, lets the caller swap what is behind
// it, and fades out, all on real time. The curtain must be a child of this object (the
// routine stops when this object is deactivated).
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "orvextension/Singleton.h"

namespace OrvExtension::GUI {

class TransitionGUI : public Singleton<TransitionGUI> {
 public:
  ENGINE_COMPONENT(TransitionGUI)
  void Reflect(engine::FieldVisitor& v) override {
    v("timeOpen", timeOpen);
    v("timeWait", timeWait);
    v("timeClose", timeClose);
    v("curtain", curtain);
  }

  void OnEnable() override;

  // Stops a transition under way and starts a new one. Each callback is optional:
  // `onEndClose` once the screen is covered, `onStartOpen` as the curtain starts to lift,
  // `finish` when it is gone.
  void ShowTransition(std::function<void()> onEndClose = nullptr, std::function<void()> onStartOpen = nullptr,
                      std::function<void()> finish = nullptr);
  bool IsShowing() const { return isShowing; }

  float timeOpen = 0.3f;
  float timeWait = 0.1f;
  float timeClose = 0.3f;
  engine::Ref<engine::Image> curtain;

 private:
  engine::Routine Run(std::function<void()> onEndClose, std::function<void()> onStartOpen,
                      std::function<void()> finish);
  void FadeCurtain(float to, float duration);

  engine::RoutineHandle running;
  engine::Tween fade;
  bool isShowing = false;
};

}  // namespace OrvExtension::GUI
