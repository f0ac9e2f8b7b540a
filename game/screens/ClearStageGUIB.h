// ClearStageGUIB: the stage clear screen, opened on every second unlocked stage. It pauses
// the game, shows the coin reward (paid once per opening as the screen closes, so that the
// player sees the coins fly into the coin bar), moves the next locked skin one point along its unlock
// bar (unlocking it when full, and offering it for a rewarded video), shows how far the
// next bike is, and may ask for a rating.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/ShopData.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class ClearStageGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(ClearStageGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("nextButton", nextButton);
    v("getSkinButton", getSkinButton);
    v("skinGroup", skinGroup);
    v("noSkinGroup", noSkinGroup);
    v("skinUnlockedGroup", skinUnlockedGroup);
    v("bikeGroup", bikeGroup);
    v("bikeImage", bikeImage);
    v("bikeLockText", bikeLockText);
    v("skinImages", skinImages);
    v("skinProgressImage", skinProgressImage);
    v("skinProgressText", skinProgressText);
    v("coinText", coinText);
  }

  static constexpr int coinReward = 100;
  // Coin icons that fly into the coin bar when the reward is paid.
  static constexpr int coinIcons = 10;

  // Times the screen has opened, over all runs.
  static int OpenCount();
  static void SetOpenCount(int value);

  void Open() override;
  void Close() override;
  // One screen at a time: while the rating screen asked for at opening is up, this one
  // waits under it, neither drawn nor touched.
  void Update() override;
  // With the first bike still locked, or null when every bike is unlocked.
  void SetUpBike(const std::shared_ptr<BikeData>& bike);

  void Next();
  void GetSkin();

  // "{0}%" of a progress in [0, 1], halves to the even neighbour.
  static std::string PercentText(float progress);

  const std::shared_ptr<SkinDataB>& NextSkin() const { return nextSkin; }

  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> getSkinButton;
  engine::Ref<engine::GameObject> skinGroup;
  engine::Ref<engine::GameObject> noSkinGroup;
  engine::Ref<engine::GameObject> skinUnlockedGroup;
  engine::Ref<engine::GameObject> bikeGroup;
  engine::Ref<engine::Image> bikeImage;
  engine::Ref<engine::Text> bikeLockText;
  std::vector<engine::Ref<engine::Image>> skinImages;
  engine::Ref<engine::Image> skinProgressImage;
  engine::Ref<engine::Text> skinProgressText;
  engine::Ref<engine::Text> coinText;

 protected:
  void SetUp() override;

 private:
  void SetUpSkin(const std::shared_ptr<SkinDataB>& skin);

  std::shared_ptr<SkinDataB> nextSkin;
  engine::Tween fillTween;
  engine::Tween textTween;
  bool waitingVideo = false;
  // Set by each opening, cleared when its reward is paid.
  bool rewardPending = false;
};

}  // namespace game
