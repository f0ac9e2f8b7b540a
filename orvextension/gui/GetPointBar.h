// GetPointBar: icons that hop out from a point and fly into a bar's icon (coins into the
// coin bar), bouncing the icon as each one lands. JumpIcon is the pooled flying icon.
// Both are general interface pieces, kept free of game types.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "orvextension/RecylableObject.h"

namespace OrvExtension::UI {

class JumpIcon : public OrvExtension::RecylableObject {
 public:
  ENGINE_COMPONENT(JumpIcon)
  void Reflect(engine::FieldVisitor& v) override {
    RecylableObject::Reflect(v);
    v("iconImage", iconImage);
  }

  // With `setNative` the image takes the sprite's own size.
  void SetIcon(const std::shared_ptr<engine::Sprite>& icon, bool setNative);

  engine::Ref<engine::Image> iconImage;
};

class GetPointBar : public engine::Component {
 public:
  ENGINE_COMPONENT(GetPointBar)
  void Reflect(engine::FieldVisitor& v) override {
    v("destination", destination);
    v("icon", icon);
    v("jumpPower", jumpPower);
    v("jumpRange", jumpRange);
    v("timeIncrease", timeIncrease);
    v("totalTimeRoot", totalTimeRoot);
  }

  static constexpr const char* kIconTemplatePath = "Prefabs/JumpIcon";

  void Awake() override;

  // Flies `quantities` icons from the world position `position` to `destination`, on real
  // time. `stepFinish` runs as each icon lands, `finish` once all have (at once with none).
  void Get(int quantities, const engine::Vector3& position, std::function<void()> stepFinish,
           std::function<void()> finish);

  engine::Ref<engine::RectTransform> destination;
  std::shared_ptr<engine::Sprite> icon;
  float jumpPower = 50;  // canvas units
  float jumpRange = 100;  // canvas units, half-width of the landing square
  float timeIncrease = 0.15f;
  float totalTimeRoot = 1;

  // The pooled template; loaded at creation from kIconTemplatePath.
  const std::shared_ptr<engine::Prefab>& IconTemplate() const { return iconTemplate; }

 private:
  engine::Routine IEGet(int quantities, engine::Vector3 position, std::function<void()> stepFinish,
                        std::function<void()> finish);
  void FlyOne(int index, const engine::Vector3& position, const std::shared_ptr<int>& waiting,
              const std::function<void()>& stepFinish);
  void Bounce();

  std::shared_ptr<engine::Prefab> iconTemplate;
  engine::Sequence iconSeq;
};

}  // namespace OrvExtension::UI
