// The play screen's read-outs: coin bar, stage progress, play time, height and the slow
// motion button. Each subscribes when first enabled and redraws when its event fires; the
// screens that hold them are never destroyed, so none unsubscribes.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/GetPointBar.h"

namespace game {

class ListWorldDataB;

class CoinBarB : public engine::Component {
 public:
  ENGINE_COMPONENT(CoinBarB)
  void Reflect(engine::FieldVisitor& v) override {
    v("coinText", coinText);
    v("getPoint", getPoint);
    v("getCoinPosition", getCoinPosition);
  }
  void OnEnable() override;

  void UpdateValue(int value);
  // Flies `quantity` coins into the bar; the total itself changes through UpdateValue.
  void OnGetCoin(int quantity);

  engine::Ref<engine::Text> coinText;
  engine::Ref<OrvExtension::UI::GetPointBar> getPoint;
  engine::Ref<engine::Transform> getCoinPosition;

 private:
  bool enabledOnce = false;
};

class StageProgressUIB : public engine::Component {
 public:
  ENGINE_COMPONENT(StageProgressUIB)
  void Reflect(engine::FieldVisitor& v) override {
    v("percentText", percentText);
    v("progressFill", progressFill);
  }
  void OnEnable() override;

  void UpdateProgress();
  void OnReachStage() { UpdateProgress(); }

  // "STAGE k/N" and the fill for the last unlocked stage of `worlds`.
  struct Progress {
    std::string text;
    float fill = 0;
  };
  static Progress Of(const ListWorldDataB& worlds);

  engine::Ref<engine::Text> percentText;
  engine::Ref<engine::Image> progressFill;

 private:
  bool enabledOnce = false;
};

class TimeDisplayB : public engine::Component {
 public:
  ENGINE_COMPONENT(TimeDisplayB)
  void Reflect(engine::FieldVisitor& v) override { v("timeText", timeText); }
  void OnEnable() override;

  void UpdateTime(float seconds);
  // Whole seconds as "mm:ss"; minutes grow past two digits.
  static std::string Format(float seconds);

  engine::Ref<engine::Text> timeText;

 private:
  bool enabledOnce = false;
};

class PlayerHeightDisplayB : public engine::Component {
 public:
  ENGINE_COMPONENT(PlayerHeightDisplayB)
  void Reflect(engine::FieldVisitor& v) override { v("heightText", heightText); }
  void OnEnable() override;

  // `value` is the rider's height in the world; shown is the height over the course's ground.
  void UpdateHeight(float value);
  // Truncated toward zero, then "m".
  static std::string Format(float metres);
  // Over the loaded world's ground (StageManagerB::GroundLevel), never below 0: a fall below
  // the course shows 0m.
  float HeightOverGround(float y);

  engine::Ref<engine::Text> heightText;

 private:
  float ground = 0;
  bool enabledOnce = false;
};

// On the slow motion button's object: switches slow motion and shows its state.
class SlomoButtonB : public engine::Component {
 public:
  ENGINE_COMPONENT(SlomoButtonB)
  void Reflect(engine::FieldVisitor& v) override {
    v("graphicImage", graphicImage);
    v("activeSprite", activeSprite);
    v("disableSprite", disableSprite);
  }
  void OnEnable() override;

  void Active(bool value);
  void OnClick();

  static constexpr engine::Color kActiveTint{1.0f, 0.78f, 0.2f, 1.0f};
  static constexpr engine::Color kDisableTint{0.62f, 0.64f, 0.7f, 1.0f};

  engine::Ref<engine::Image> graphicImage;
  std::shared_ptr<engine::Sprite> activeSprite;
  std::shared_ptr<engine::Sprite> disableSprite;

 private:
  bool enabledOnce = false;
};

}  // namespace game
