// The race's rank board on a game screen: the player and the bots ordered by stage,
// refreshed on a fixed period, and a short fading notice whenever a bot joins or leaves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/bots/ParkourBot.h"
#include "orvextension/Caller.h"
#include "orvextension/RecylableObject.h"
#include "orvextension/gui/ItemView.h"
#include "orvextension/gui/ListItemView.h"

namespace game {

// One row: place (a medal for the first places), name and stage counted from 1.
class RankItem : public OrvExtension::GUI::ItemView<std::shared_ptr<ProfileData>> {
 public:
  ENGINE_COMPONENT(RankItem)
  void Reflect(engine::FieldVisitor& v) override;
  void ResetView() override;

  engine::Ref<engine::Text> orderText, nameText, stageText;
  engine::Ref<engine::Image> topImage, bgImage;
  std::shared_ptr<engine::Sprite> playerBgSprite, botBgSprite;
  std::vector<std::shared_ptr<engine::Sprite>> topSprites;
};

class ListRankItem : public OrvExtension::GUI::ListItemView<RankItem, std::shared_ptr<ProfileData>> {
 public:
  ENGINE_COMPONENT(ListRankItem)
  void Reflect(engine::FieldVisitor& v) override {
    ListItemView::Reflect(v);
    v("rowSpacing", rowSpacing);
  }
  // Rows stacked downwards this far apart (interface units); 0 leaves them where they are.
  float rowSpacing = 0;

 protected:
  void OnItemDisplayed(RankItem* item, int index) override;
};

// "<name> Connected" / "<name> Disconnected": fades in, stays timeShow seconds of real time,
// fades out and goes back to the pool. An optional backing image fades with the text, so the
// notice reads over any scenery.
class ConnectText : public OrvExtension::RecylableObject {
 public:
  ENGINE_COMPONENT(ConnectText)
  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnRecyle() override;

  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> background;
  float timeFade = 0.3f;
  float timeShow = 1.5f;
  engine::Color connectColor = engine::Color::green();
  engine::Color disconnectColor = engine::Color::red();

  void Show(const std::string& name, bool connected);

 private:
  void SetAlpha(float alpha);
  float Alpha() const;
  engine::Tween fade;
  float backgroundAlpha = 1;  // the backing's authored alpha, at full text alpha
};

class RankUI : public engine::Component {
 public:
  ENGINE_COMPONENT(RankUI)
  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

  engine::Ref<ListRankItem> rankItems;
  OrvExtension::DelayCaller delayUpdate{1};
  // A notice in the screen (switched off) or a template file; the file wins when both are set.
  engine::Ref<ConnectText> connectText;
  std::shared_ptr<engine::Prefab> connectTextPrefab;

  void UpdateRank();
  void PushNotification(const std::string& name, bool connected);

 private:
  bool enabledOnce = false;
};

}  // namespace game
