// SkinGUIB: a pause screen listing the skins, each with a coins-or-video reward button to
// own it and a use button once owned, over a preview of the skin in use. SkinItemB is one
// row; SelectSkinListB the list.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/ShopData.h"
#include "game/screens/RewardButtonB.h"
#include "game/screens/ShopPreview.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/ItemView.h"
#include "orvextension/gui/ListItemView.h"

namespace game {

class SkinItemB : public OrvExtension::GUI::ItemView<std::shared_ptr<ShopDataB>> {
 public:
  ENGINE_COMPONENT(SkinItemB)
  void Reflect(engine::FieldVisitor& v) override {
    v("avatarImage", avatarImage);
    v("bgImage", bgImage);
    v("useBg", useBg);
    v("unuseBg", unuseBg);
    v("nameText", nameText);
    v("lockedGroup", lockedGroup);
    v("unlockedGroup", unlockedGroup);
    v("usingGroup", usingGroup);
    v("useButton", useButton);
    v("rewardButton", rewardButton);
  }

  void OnEnable() override;
  void ResetView() override { ResetStates(); }
  void ResetStates();
  void OnClickUse();
  // The reward button was paid (coins or a video).
  void OwnSkin();
  void OnChangeUsing(const std::string& id, ShopDataB* data);

  engine::Ref<engine::Image> avatarImage;
  engine::Ref<engine::Image> bgImage;
  std::shared_ptr<engine::Sprite> useBg;
  std::shared_ptr<engine::Sprite> unuseBg;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::GameObject> lockedGroup;
  engine::Ref<engine::GameObject> unlockedGroup;
  engine::Ref<engine::GameObject> usingGroup;
  engine::Ref<engine::Button> useButton;
  engine::Ref<RewardButtonB> rewardButton;

 private:
  void SetBg(bool inUse);
  bool enabledOnce = false;
};

class SelectSkinListB : public OrvExtension::GUI::ListItemView<SkinItemB, std::shared_ptr<ShopDataB>> {
 public:
  ENGINE_COMPONENT(SelectSkinListB)
};

class SkinGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(SkinGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("list", list);
    v("preview", preview);
  }

  void Open() override;

  engine::Ref<SelectSkinListB> list;
  // Shows the skin in use, following each change; optional.
  engine::Ref<ShopPreview> preview;

 private:
  void ShowUsingSkin(bool renew);
  bool listening = false;
};

}  // namespace game
