// The shipped screen templates wear the picture tool's interface sprites: each button that
// used to spell out a word where a picture belongs shows its icon (and takes the touch itself,
// the icon letting it through).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game
