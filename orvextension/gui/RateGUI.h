// RateGUI: the rating popup. A tap on a star lights the stars up to it, reports the count
// at once and, after a short real-time delay, opens the store page for a good rating and
// closes. RateStar is one star. GameExtensions::RateApp decides when the popup opens.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "orvextension/gui/BaseGUI.h"

namespace OrvExtension::GUI {

class RateStar : public engine::Component {
 public:
  ENGINE_COMPONENT(RateStar)
  void Reflect(engine::FieldVisitor& v) override {
    v("starImage", starImage);
    v("star", star);
  }

  void OnEnable() override;
  void SetStar(int value) { star = value; }
  // Shows `sprite` at its own size.
  void SetSprite(const std::shared_ptr<engine::Sprite>& sprite);
  void Click();

  engine::Event<int> OnSelect;

  engine::Ref<engine::Image> starImage;
  int star = 0;  // 1-based

 private:
  engine::Ref<engine::Button> getButton;
  bool enabledOnce = false;
};

class RateGUI : public BasePopupGUI {
 public:
  ENGINE_COMPONENT(RateGUI)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("timeDelayClose", timeDelayClose);
    v("minStar", minStar);
    v("activeSprite", activeSprite);
    v("deactiveSprite", deactiveSprite);
    v("stars", stars);
    v("closeButton", closeButton);
  }

  void Open() override;
  void OnSelect(int star);
  void OnClickClose();

  // The chosen star count, or 0 when the popup was closed without rating.
  static inline engine::Event<int> OnRate;

  float timeDelayClose = 0.5f;
  int minStar = 4;
  std::shared_ptr<engine::Sprite> activeSprite;
  std::shared_ptr<engine::Sprite> deactiveSprite;
  std::vector<engine::Ref<RateStar>> stars;
  engine::Ref<engine::Button> closeButton;

 protected:
  void SetUp() override;

 private:
  engine::Routine IECloseAfterRating(int star);

  bool rated = false;
};

}  // namespace OrvExtension::GUI
