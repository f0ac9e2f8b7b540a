// GiftGUIB: the gift popup. It offers one booster or shop item, taken by watching a
// rewarded video (or, when the opener allows, for coins); declining plays an interstitial.
// Open it through the screen manager, then fill it with SetUp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/screens/BuyButtonB.h"
#include "game/services/GiftType.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class GiftGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(GiftGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("nameText", nameText);
    v("descText", descText);
    v("avatarImage", avatarImage);
    v("getButton", getButton);
    v("closeButton", closeButton);
    v("buyButton", buyButton);
    v("popupImage", popupImage);
    v("popupSprites", popupSprites);
  }

  void Open() override;

  // Replaces the offer on show: `id` is also the rewarded placement; `successCallback` runs
  // at most once, when the gift is taken.
  void SetUp(const std::string& id, const std::string& name, const std::string& desc, int price,
             std::shared_ptr<engine::Sprite> avatar, bool canBuy, GiftType giftType,
             std::function<void()> successCallback);

  void OnClickGet();
  void OnClickClose();
  void GetReward();

  const std::string& Id() const { return id; }

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Image> avatarImage;
  engine::Ref<engine::Button> getButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<BuyButtonB> buyButton;
  engine::Ref<engine::Image> popupImage;
  std::vector<std::shared_ptr<engine::Sprite>> popupSprites;

  std::function<void()> OnGet;

 protected:
  void SetUp() override;

 private:
  std::string id;
  // Bumped by every SetUp and close: a late ad answer for an older offer grants nothing.
  int offer = 0;
};

}  // namespace game
