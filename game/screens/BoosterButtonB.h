// The booster controls of the play screen: the button that buys a booster's use (through a
// reward button), the badge that shows a running booster, and the countdown both show.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/BoosterData.h"

namespace game {

// A bar and a number that run down from a booster's time to 0 on game time.
class CountDownGroupB : public engine::Component {
 public:
  ENGINE_COMPONENT(CountDownGroupB)
  void Reflect(engine::FieldVisitor& v) override {
    v("progressImage", progressImage);
    v("timeText", timeText);
  }

  // Restarts at full when called while running.
  void CountDown(float time);
  bool IsCounting() const { return tween.IsActive(); }

  engine::Ref<engine::Image> progressImage;
  engine::Ref<engine::Text> timeText;

 private:
  engine::Tween tween;
};

class BoosterButtonB : public engine::Component {
 public:
  ENGINE_COMPONENT(BoosterButtonB)
  void Reflect(engine::FieldVisitor& v) override {
    v("booster", booster);
    v("rewardButton", rewardButton);
    v("bgImage", bgImage);
    v("avatarImage", avatarImage);
    v("countDown", countDown);
    v("useGroup", useGroup);
    v("unuseGroup", unuseGroup);
    v("useBG", useBG);
    v("normalBG", normalBG);
    v("nameText", nameText);
  }
  void OnEnable() override;

  void ToggleUse(bool use);
  // The reward button has been paid: start the booster.
  void OnClickUse();
  void OnUpdateState(BoosterB* changed, bool inUse);
  bool IsUse() const { return isUse; }

  std::shared_ptr<BoosterB> booster;
  // The reward button's object; it also carries the Button that is locked while in use.
  engine::Ref<engine::GameObject> rewardButton;
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> avatarImage;
  engine::Ref<CountDownGroupB> countDown;
  engine::Ref<engine::GameObject> useGroup;
  engine::Ref<engine::GameObject> unuseGroup;
  std::shared_ptr<engine::Sprite> useBG;
  std::shared_ptr<engine::Sprite> normalBG;
  engine::Ref<engine::Text> nameText;

 private:
  bool isUse = false;
  bool enabledOnce = false;
};

// A running booster's badge: its picture and countdown, shown while it is in use.
class BoosterCountDownB : public engine::Component {
 public:
  ENGINE_COMPONENT(BoosterCountDownB)
  void Reflect(engine::FieldVisitor& v) override {
    v("avatar", avatar);
    v("booster", booster);
    v("countDown", countDown);
  }
  void OnEnable() override;
  void OnUpdateState(BoosterB* changed, bool inUse);

  engine::Ref<engine::Image> avatar;
  std::shared_ptr<BoosterB> booster;
  engine::Ref<CountDownGroupB> countDown;

 private:
  bool enabledOnce = false;
};

}  // namespace game
