// Tabs and the tabbed popup: titles, selection, and what opening and clicking show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/BaseTab.h"
#include "orvextension/gui/GroupGUI.h"

using namespace engine;
using OrvExtension::GUI::BasePopupGUI;
using OrvExtension::GUI::BaseTab;
using OrvExtension::GUI::GroupGUI;

// Drives int tabs and a popup of three of them through a real engine, checking titles, sprites,
// selection and what gets displayed. The first two tests build a lone tab in code; the last two
// instantiate the popup from a fixture prefab. The popup subclass supplies fixed data and titles,
// and records the calls it receives instead of drawing. The index it opens on is static, so tests
// share it and must set it before opening.
class TestIntTab : public BaseTab<int> {
 public:
  ENGINE_COMPONENT(TestIntTab)
};
ENGINE_REGISTER_COMPONENT(TestIntTab)

class TestTabsGUI : public GroupGUI<int> {
 public:
  ENGINE_COMPONENT(TestTabsGUI)
  static inline int openTab = 1;
  // Values in the order Display received them, one entry per call, so an ignored click shows as an
  // unchanged size.
  std::vector<int> shown;
  // Starts outside the value the test sends (0.5), so a call that never arrives cannot pass.
  float wentTo = -1;

 protected:
  // Matched to Titles by index: 20 goes with "Shop" at index 1.
  std::vector<int> Datas() override { return {10, 20, 30}; }
  std::vector<std::string> Titles() override { return {"Daily_Gift", "Shop", "A_B"}; }
  void Display(const int& data) override { shown.push_back(data); }
  int OpenTabIndex() override { return openTab; }
  void GoTo(float position) override { wentTo = position; }
};
ENGINE_REGISTER_COMPONENT(TestTabsGUI)

namespace {

// The opening count, resource cache and console switch are reached through static calls rather
// than the engine object, so each test resets them itself.
class TabGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    BasePopupGUI::ResetOpeningCount();
    engine = std::make_unique<Engine>();
    Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/tests/fixtures/gui_lists/resources");
  }
  void TearDown() override {
    // The engine goes first, while the cache still holds the resources its objects were using.
    engine.reset();
    Resources::ClearCache();
    BasePopupGUI::ResetOpeningCount();
    Log::SetConsoleEnabled(true);
  }

  // Wires the title and background by hand. Sprites are left unset, so a test that checks them
  // must assign its own.
  TestIntTab* CodeTab() {
    GameObject* go = GameObject::CreateWith<RectTransform, Image, Button, TestIntTab>("Tab");
    auto* tab = go->GetComponent<TestIntTab>();
    tab->titleText = GameObject::CreateWith<RectTransform, Text>("Title")->GetComponent<Text>();
    tab->bgImage = go->GetComponent<Image>();
    return tab;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(TabGroupTest, TitleUnderscoresBecomeLineBreaks) {
  TestIntTab* tab = CodeTab();
  // Every underscore is replaced, not just the first: "A_B_C" gives two breaks.
  const std::pair<const char*, const char*> cases[] = {
      {"Daily_Gift", "Daily\nGift"}, {"A_B_C", "A\nB\nC"}, {"Plain", "Plain"}, {"", ""}};
  for (const auto& [title, shown] : cases) {
    tab->SetTitle(title);
    EXPECT_EQ(tab->titleText->text(), shown) << title;
  }
}

TEST_F(TabGroupTest, ClickRaisesSelectOnlyWhileUnselected) {
  TestIntTab* tab = CodeTab();
  // The two sprites differ in size, so the size checks below also tell which one was applied.
  auto on = Sprite::Create(std::make_shared<Texture>(40, 20));
  auto off = Sprite::Create(std::make_shared<Texture>(30, 10));
  tab->selectedSprite = on;
  tab->unselectedSprite = off;
  tab->setBGNativeSize = true;
  int raised = 0;
  tab->OnSelect.Add([&](BaseTab<int>* t) {
    EXPECT_EQ(t, tab);
    ++raised;
  });
  engine->RunFrames(1);  // the button is wired before the first frame

  tab->SetSelect(false);
  EXPECT_EQ(tab->bgImage->sprite(), off);
  EXPECT_EQ(tab->bgImage->rectTransform()->sizeDelta(), Vector2(30, 10));
  tab->GetComponent<Button>()->Press();
  EXPECT_EQ(raised, 1);

  // The count stays at 1 through both this call and the press after it, so selecting from code
  // does not raise OnSelect either.
  tab->SetSelect(true);
  EXPECT_EQ(tab->bgImage->sprite(), on);
  EXPECT_EQ(tab->bgImage->rectTransform()->sizeDelta(), Vector2(40, 20));
  tab->GetComponent<Button>()->Press();
  EXPECT_EQ(raised, 1) << "clicking the selected tab does nothing";
}

TEST_F(TabGroupTest, PopupMakesItsTabsOnceOpensOnItsTabAndSwitchesOnClick) {
  // Starts before the prefab loads, so the final check covers loading, opening, clicking and
  // closing.
  LogCapture capture;
  TestTabsGUI::openTab = 1;
  auto prefab = Resources::Load<Prefab>("GUI/TestTabsGUI");
  ASSERT_TRUE(prefab);
  GameObject* root = Instantiate(prefab);
  ASSERT_TRUE(root);
  auto* popup = root->GetComponent<TestTabsGUI>();
  ASSERT_TRUE(popup);
  // The tabs already exist after Instantiate, before Open or any frame.
  ASSERT_EQ(popup->Tabs().size(), 3u);
  EXPECT_EQ(root->transform()->Find("Tabs")->childCount(), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(popup->Tabs()[i]->Data(), static_cast<int>(10 * (i + 1)));
    EXPECT_FALSE(popup->Tabs()[i]->isSelected);
  }
  EXPECT_EQ(popup->Tabs()[0]->titleText->text(), "Daily\nGift");
  EXPECT_TRUE(popup->shown.empty()) << "nothing is shown before the popup opens";

  popup->Open();
  EXPECT_EQ(popup->shown, std::vector<int>{20});
  EXPECT_EQ(popup->SelectedTab(), popup->Tabs()[1].get());
  EXPECT_TRUE(popup->Tabs()[1]->isSelected);
  engine->RunFrames(1);

  popup->Tabs()[2]->GetComponent<Button>()->Press();
  EXPECT_EQ(popup->shown, (std::vector<int>{20, 30}));
  EXPECT_FALSE(popup->Tabs()[1]->isSelected);
  EXPECT_TRUE(popup->Tabs()[2]->isSelected);
  popup->Tabs()[2]->GetComponent<Button>()->Press();
  EXPECT_EQ(popup->shown.size(), 2u) << "the selected tab's click is ignored";

  popup->Close();
  engine->RunFrames(1);
  popup->Open();
  EXPECT_EQ(popup->Tabs().size(), 3u) << "tabs are made once";
  // The popup was closed on index 2; reopening selects index 1 and displays its data again, adding
  // another 20.
  EXPECT_EQ(popup->shown.back(), 20) << "each open goes back to the opening tab";
  EXPECT_FALSE(popup->Tabs()[2]->isSelected);

  popup->SetPosition(0.5f);
  EXPECT_FLOAT_EQ(popup->wentTo, 0.5f);
  EXPECT_FALSE(capture.Contains("", LogLevel::Warning));
}

TEST_F(TabGroupTest, OpeningTabOutOfRangeIsLoggedAndSelectsNothing) {
  // Three tabs make 0 to 2 the valid range.
  TestTabsGUI::openTab = 7;
  GameObject* root = Instantiate(Resources::Load<Prefab>("GUI/TestTabsGUI"));
  ASSERT_TRUE(root);
  auto* popup = root->GetComponent<TestTabsGUI>();
  // Starts after instantiation, so the warning has to come from Open.
  LogCapture capture;
  popup->Open();
  EXPECT_TRUE(capture.Contains("no tab 7", LogLevel::Warning));
  EXPECT_TRUE(popup->shown.empty());
  EXPECT_EQ(popup->SelectedTab(), nullptr);
  // The static outlives this test, so its default is put back.
  TestTabsGUI::openTab = 1;
}

}  // namespace
