// LoopingAnim: base of the endless decorative animations. With autoPlay it starts before
// its first frame; with startInEnable it (re)starts every time it is enabled instead.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace OrvExtension::Animation {

enum class AnimAxis { X = 0, Y = 1, Z = 2 };
enum class AnimPivot { Positive = 0, Center = 1, Negative = 2 };

class LoopingAnim : public engine::Component {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    v("autoPlay", autoPlay);
    v("startInEnable", startInEnable);
  }

  bool autoPlay = true;
  bool startInEnable = false;

  virtual void Play() = 0;
  virtual void Stop() = 0;

  // An interface element's Transform holds its anchored place only once laid out; motion
  // that starts from the local position lays the element out first.
  void SettleLayout() const {
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->ApplyLayout();
  }

  void Start() override {
    if (autoPlay && !startInEnable) Play();
  }
  void OnEnable() override {
    if (startInEnable) Play();
  }
};

}  // namespace OrvExtension::Animation
