// A button on the track: riding onto it presses it down over timeDo seconds and, once fully
// pressed, plays a rewarded ad at "get_" + ID. Riding off it before then releases it and no ad
// is shown. A watched ad pays the pad's rewardCoin (the coin bar shows them fly in), then runs
// OnWatchSucess.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace game {

class WatchAdsTriggerB : public engine::Component {
 public:
  ENGINE_COMPONENT(WatchAdsTriggerB)
  void Reflect(engine::FieldVisitor& v) override {
    v("button", button);
    v("startPos", startPos);
    v("clickPos", clickPos);
    v("timeDo", timeDo);
    v("ID", id);
    v("rewardCoin", rewardCoin);
  }

  engine::Ref<engine::Transform> button;
  engine::Vector3 startPos;  // local rest position of the button
  engine::Vector3 clickPos;  // local pressed position
  float timeDo = 0.3f;       // seconds for a press or a release
  int rewardCoin = 0;        // coins a watched ad pays; the pad's label says how many

  // Names the reward; the ad location is "get_" + ID.
  const std::string& ID() const { return id; }
  void SetID(std::string value) { id = std::move(value); }
  // Runs after a rewarded ad was watched to the end.
  std::function<void()> OnWatchSucess;

  void ResetButton();
  void ClickButton(std::function<void()> finish);
  bool IsPressing() const { return pressing; }

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void ShowAd();

  std::string id;
  engine::Tween buttonTween;
  bool pressing = false;
  bool firstEnableDone = false;
};

}  // namespace game
