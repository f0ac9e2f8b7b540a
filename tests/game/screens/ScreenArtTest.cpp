// The shipped screen templates wear the picture tool's interface sprites: each button that
// used to spell out a word where a picture belongs shows its icon (and takes the touch itself,
// the icon letting it through), and every screen's card is the one panel style: the card
// sprite, nine-sliced, under a title band.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;

class ScreenArt : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    eng = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    eng.reset();
    DataFixture::TearDown();
  }
  // One copy of each screen, left inactive as its template is saved: nothing of it runs.
  GameObject* Screen(const std::string& name) {
    auto& copy = screens[name];
    if (!copy) {
      auto prefab = engine::Resources::Load<engine::Prefab>("GUI/" + name);
      EXPECT_NE(prefab, nullptr) << name;
      if (prefab) copy = engine::Instantiate(prefab);
    }
    return copy;
  }
  GameObject* Part(const std::string& screen, const std::string& path) {
    GameObject* root = Screen(screen);
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << screen << " has no " << path;
    return t ? t->gameObject() : nullptr;
  }

  std::unique_ptr<engine::Engine> eng;
  std::map<std::string, GameObject*> screens;
};

// Words left on a button or beside its icon, if any.
std::string Words(GameObject* go) {
  std::string out;
  if (auto* text = go->GetComponent<engine::Text>()) out += text->text();
  engine::Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) out += Words(t->GetChild(i)->gameObject());
  return out;
}

TEST_F(ScreenArt, ButtonsShowTheirIcons) {
  struct Case {
    const char* screen;
    const char* icon;  // the icon's object; its parent is the button
    const char* sprite;
    bool wordless;     // the icon stands in place of the word
  };
  const Case cases[] = {
      {"PlayGUIB", "PauseButton/Icon", "Settings", true},
      {"PlayGUIB", "ShopButton/Icon", "Shop", true},
      {"PlayGUIB", "ToggleAlphaButton/Icon", "Eye", true},
      {"PlayGUIB", "RemoveAdsButton/Icon", "NoAds", true},
      {"PlayGUIB", "SlomoButton/Icon", "Slow", true},
      {"PlayGUIB", "Controls/NormalGroup/JumpButton/Icon", "Jump", true},
      {"PlayGUIB", "Controls/FlyGroup/UpButton/Icon", "Up", true},
      {"PlayGUIB", "Controls/FlyGroup/DownButton/Icon", "Down", true},
      {"PlayGUIB", "Boosters/HighJump/UnuseGroup/RewardButton/Buy/Coin", "Coin", false},
      {"PlayGUIB", "Boosters/Jetpack/UnuseGroup/RewardButton/Ads", "Video", false},
      {"PlayGUIB", "CameraTutorial/Icon", "Swipe", false},
      {"SettingGUIB", "Dim/Card/CloseButton/Icon", "Close", true},
      {"SettingGUIB", "Dim/Card/MusicToggle/Icon", "Music", false},
      {"SettingGUIB", "Dim/Card/SoundToggle/Icon", "Sound", false},
      {"SettingGUIB", "Dim/Card/VibrationToggle/Icon", "Vibration", false},
      {"SettingGUIB", "Dim/Card/RestartButton/Icon", "Replay", false},
      {"SettingGUIB", "Dim/Card/RestoreButton/Icon", "Restore", false},
      {"ShopGUIB", "Panel/CloseButton/Icon", "Close", true},
      {"ShopGUIB", "Templates/Item/BuyButton/Icon", "Coin", false},
      {"ShopGUIB", "Templates/Item/WatchButton/Icon", "Video", true},
      {"SkinGUIB", "Panel/CloseButton/Icon", "Close", true},
      {"SkinGUIB", "Templates/Row/RewardButton/Ads/Icon", "Video", false},
      {"SkinGUIB", "Templates/Row/RewardButton/Buy/Coin", "Coin", false},
      {"GiftGUIB", "Dim/Card/CloseButton/Icon", "Close", true},
      {"GiftGUIB", "Dim/Card/GetButton/AdTag", "Video", false},
      {"GiftGUIB", "Dim/Card/BuyButton/Icon", "Coin", false},
      {"ClearStageGUIB", "Dim/Card/Reward/Coin", "Coin", false},
      {"ClearStageGUIB", "Dim/Card/GetSkinButton/Video", "Video", false},
      {"ClearStageGUIB", "Dim/Card/NextButton/Icon", "Next", false},
      {"RipGUIB", "Dim/Card/ReviveButton/Video", "Video", false},
      {"RipGUIB", "Dim/Card/SkipButton/Video", "Video", false},
      {"RipGUIB", "Dim/Card/ReplayButton/Icon", "Replay", false},
      {"RestartGameGUIB", "Dim/Card/CloseButton/Icon", "Close", true},
      {"RestartGameGUIB", "Dim/Card/RestartButton/Icon", "Replay", false},
      {"NameGUI", "Dim/Card/NameField/RandomButton/Icon", "Dice", true},
      {"NameGUI", "Dim/Card/ConfirmButton/Icon", "Check", false},
      {"RateGUI", "Dim/Card/CloseButton/Icon", "Close", true},
      {"CurrencyGUIB", "CoinBar/CoinIcon", "Coin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.icon);
    GameObject* icon = Part(c.screen, c.icon);
    ASSERT_NE(icon, nullptr);
    auto* image = icon->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite(), engine::Resources::Load<engine::Sprite>(std::string("Pictures/Icons/") + c.sprite));
    EXPECT_FALSE(image->raycastTarget) << "the icon would take the button's touches";
    GameObject* button = icon->transform()->parent()->gameObject();
    if (c.wordless) {
      EXPECT_EQ(Words(button), "") << button->name();
    }
  }
}

// The coins that fly into the coin bar are the bar's own coin, not a plain square.
TEST_F(ScreenArt, FlyingCoinsShowTheCoinIcon) {
  auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/JumpIcon");
  ASSERT_NE(prefab, nullptr);
  GameObject* coin = engine::Instantiate(prefab);
  auto* image = coin->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite(), engine::Resources::Load<engine::Sprite>("Pictures/Icons/Coin"));
  EXPECT_FALSE(image->raycastTarget);
}

// Every card of every screen template: objects named Card (or Panel, the shop's and the
// skins' full-height cards) that draw an image.
TEST_F(ScreenArt, EveryCardIsThePanelKitsCardUnderATitleBand) {
  const auto card = engine::Resources::Load<engine::Sprite>("Pictures/Panel/Card");
  const auto band = engine::Resources::Load<engine::Sprite>("Pictures/Panel/TitleBand");
  ASSERT_TRUE(card && band);
  ASSERT_NE(card->border(), engine::Vector4()) << "the card is not sliced: its .sprite file is missing";
  int cards = 0;
  std::function<void(const std::string&, GameObject*)> visit = [&](const std::string& screen, GameObject* go) {
    auto* image = go->GetComponent<engine::Image>();
    if (image && (go->name() == "Card" || go->name() == "Panel")) {
      SCOPED_TRACE(screen + " " + go->name());
      ++cards;
      EXPECT_EQ(image->sprite(), card);
      EXPECT_EQ(image->type, engine::Image::Type::Sliced);
      engine::Transform* header = go->transform()->Find("Header");
      ASSERT_NE(header, nullptr) << "no title band";
      auto* bandImage = header->gameObject()->GetComponent<engine::Image>();
      ASSERT_NE(bandImage, nullptr);
      EXPECT_EQ(bandImage->sprite(), band);
      EXPECT_EQ(bandImage->type, engine::Image::Type::Sliced);
    }
    engine::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) visit(screen, t->GetChild(i)->gameObject());
  };
  for (const std::string& path : engine::Resources::List("GUI")) {
    const std::string screen = path.substr(path.find('/') + 1);
    if (GameObject* root = Screen(screen)) visit(screen, root);
  }
  // Settings, shop, skins, gift, stage clear, death, restart, name, new land, rate, ad
  // break, and the first ride's help on the play screen.
  EXPECT_GE(cards, 12);
}

}  // namespace
}  // namespace game
