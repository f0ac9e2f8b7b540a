// Lists of item views: reuse across displays, sample items from the template, data views.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/BaseDataView.h"
#include "orvextension/gui/ListItemView.h"

using namespace engine;
using OrvExtension::GUI::BaseDataView;
using OrvExtension::GUI::ItemView;
using OrvExtension::GUI::ListItemView;

// An item view that writes its record into the Text beside it and counts how often it is redrawn.
// The count lets a test tell a redraw from a text that was already right.
class TestWordItem : public ItemView<std::string> {
 public:
  ENGINE_COMPONENT(TestWordItem)
  int resets = 0;
  void ResetView() override {
    ++resets;
    if (auto* text = GetComponent<Text>()) text->SetText(holdingData);
  }
};
ENGINE_REGISTER_COMPONENT(TestWordItem)

class TestWordList : public ListItemView<TestWordItem, std::string> {
 public:
  ENGINE_COMPONENT(TestWordList)
  int displays = 0;
  // Counts the views the list makes itself. Views that are reused, found in the template or handed
  // in from outside do not raise it, so it measures how well reuse works.
  int spawned = 0;
  std::vector<int> displayedIndices;
  void OnDisplay() override { ++displays; }
  void OnItemSpawned(TestWordItem*) override { ++spawned; }
  void OnItemDisplayed(TestWordItem*, int index) override { displayedIndices.push_back(index); }
};
ENGINE_REGISTER_COMPONENT(TestWordList)

namespace {

// Each word carries its own index, so a text such as "w2" shows which record a view holds.
std::vector<std::string> Words(int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back("w" + std::to_string(i));
  return words;
}

class ListItemViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    engine = std::make_unique<Engine>();
    Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/tests/fixtures/gui_lists/resources");
  }
  void TearDown() override {
    engine.reset();
    Resources::ClearCache();
    Log::SetConsoleEnabled(true);
  }

  // A list built in code: the item template is a live, inactive item view.
  TestWordList* CodeList() {
    GameObject* root = GameObject::Create("List");
    // The root stays off until the template and the parent are set, so the list is complete when
    // it is first switched on.
    root->SetActive(false);
    auto* list = root->AddComponent<TestWordList>();
    GameObject* content = GameObject::Create("Content");
    content->transform()->SetParent(root->transform(), false);
    // The template item is never put under Content, so Content holds only views that belong to the
    // list and its child count can be compared with the number of views.
    GameObject* item = GameObject::CreateWith<Text, TestWordItem>("Item");
    item->SetActive(false);
    list->itemTemplate = item->GetComponent<TestWordItem>();
    list->itemParent = content->transform();
    root->SetActive(true);
    return list;
  }

  // The texts of the parent's children in sibling order, "-" for inactive ones.
  static std::vector<std::string> Shown(Transform* parent) {
    std::vector<std::string> shown;
    // Each active child is expected to have a Text, which is read without a check. Inactive
    // children are not asked for one.
    for (Transform* child : parent->Children())
      shown.push_back(child->gameObject()->activeSelf() ? child->gameObject()->GetComponent<Text>()->text() : "-");
    return shown;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(ListItemViewTest, FiveThenThreeThenFiveMakesFiveViewsAndShowsRecordsInOrder) {
  TestWordList* list = CodeList();
  Transform* content = list->itemParent.get();

  list->Display(Words(5));
  EXPECT_EQ(list->spawned, 5);
  EXPECT_EQ(Shown(content), (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4"}));
  // The addresses of the first five views are kept so that the last display can be shown to use
  // the very same objects and not equal-looking copies.
  std::vector<TestWordItem*> firstViews;
  for (auto& item : list->UsingItems()) firstViews.push_back(item.get());

  list->Display(Words(3));
  EXPECT_EQ(list->spawned, 5) << "no view is made for a shorter list";
  EXPECT_EQ(list->UsingItems().size(), 3u);
  EXPECT_EQ(list->UnuseItems().size(), 2u);
  EXPECT_EQ(Shown(content), (std::vector<std::string>{"w0", "w1", "w2", "-", "-"}));
  for (auto& item : list->UnuseItems()) EXPECT_FALSE(item->gameObject()->activeSelf());

  list->Display(Words(5));
  EXPECT_EQ(list->spawned, 5) << "the held-back views are reused";
  EXPECT_EQ(content->childCount(), 5);
  EXPECT_EQ(Shown(content), (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4"}));
  // Position in the list, index, record and sibling order must agree. Which of the five old views
  // takes which place is left open: the search only asks that it is one of them.
  for (int i = 0; i < 5; ++i) {
    TestWordItem* item = list->UsingItems()[i].get();
    EXPECT_EQ(item->Index(), i);
    EXPECT_EQ(item->HoldingData(), "w" + std::to_string(i));
    EXPECT_EQ(item->transform()->GetSiblingIndex(), i);
    EXPECT_NE(std::find(firstViews.begin(), firstViews.end(), item), firstViews.end());
  }
  EXPECT_EQ(list->displays, 3);
}

TEST_F(ListItemViewTest, EmptyListHidesEveryViewAndStillReportsTheDisplay) {
  TestWordList* list = CodeList();
  list->Display(Words(4));
  // The first display has recorded four indices. They are cleared so that the last check sees only
  // what the empty display adds.
  list->displayedIndices.clear();
  list->Display({});
  EXPECT_EQ(list->displays, 2);
  EXPECT_TRUE(list->UsingItems().empty());
  EXPECT_EQ(list->UnuseItems().size(), 4u);
  EXPECT_EQ(Shown(list->itemParent.get()), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_TRUE(list->displayedIndices.empty());
}

TEST_F(ListItemViewTest, TemplateSampleItemsAreReusedBeforeNewOnesAreMade) {
  // The capture starts before the prefab is loaded, so it covers loading, instantiating and
  // displaying alike.
  LogCapture capture;
  auto prefab = Resources::Load<Prefab>("Lists/SampleList");
  ASSERT_TRUE(prefab);
  GameObject* root = Instantiate(prefab);
  ASSERT_TRUE(root);
  auto* list = root->GetComponent<TestWordList>();
  ASSERT_TRUE(list);
  // The samples are already counted as spare before the first Display, so they are gathered when
  // the template is instantiated.
  EXPECT_EQ(list->UnuseItems().size(), 2u) << "the two active samples, not the inactive one";

  list->Display(Words(3));
  EXPECT_EQ(list->spawned, 1) << "two samples reused, one copy of the item template";
  Transform* content = root->transform()->Find("Content");
  // The four children are the two active samples, the inactive sample and one copy. The copy must
  // stand at index 2, right after the reused samples, because sibling order follows the records;
  // the inactive sample ends up last.
  EXPECT_EQ(content->childCount(), 4);
  EXPECT_EQ(content->GetChild(0)->gameObject()->name(), "SampleA");
  EXPECT_EQ(content->GetChild(1)->gameObject()->name(), "SampleB");
  EXPECT_EQ(content->GetChild(2)->gameObject()->name(), "WordItem");
  EXPECT_EQ(content->GetChild(2)->gameObject()->GetComponent<Text>()->text(), "w2");
  EXPECT_FALSE(capture.Contains("", LogLevel::Warning));
}

TEST_F(ListItemViewTest, WithoutTemplateTheListShowsWhatItHasAndSaysWhy) {
  GameObject* root = GameObject::Create("Bare");
  auto* list = root->AddComponent<TestWordList>();
  // This list has neither a template nor a parent, only one view given to it. Of three records the
  // first is shown, the other two are dropped with an error in the log, and the display is still
  // reported.
  list->AddUseItem(GameObject::CreateWith<Text, TestWordItem>("Only")->GetComponent<TestWordItem>());
  LogCapture capture;
  list->Display(Words(3));
  EXPECT_TRUE(capture.Contains("no item template set", LogLevel::Error));
  ASSERT_EQ(list->UsingItems().size(), 1u);
  EXPECT_EQ(list->UsingItems()[0]->HoldingData(), "w0");
  EXPECT_EQ(list->displays, 1);
}

TEST_F(ListItemViewTest, AddedItemsJoinTheParentAndResetViewRedrawsTheShownOnes) {
  TestWordList* list = CodeList();
  auto* used = GameObject::CreateWith<Text, TestWordItem>("Used")->GetComponent<TestWordItem>();
  auto* spare = GameObject::CreateWith<Text, TestWordItem>("Spare")->GetComponent<TestWordItem>();
  list->AddUseItem(used);
  list->AddUnuseItem(spare);
  EXPECT_EQ(used->transform()->parent(), list->itemParent.get());
  EXPECT_EQ(spare->transform()->parent(), list->itemParent.get());
  EXPECT_TRUE(used->gameObject()->activeSelf());
  EXPECT_FALSE(spare->gameObject()->activeSelf());

  list->ResetView();
  // The count is exactly 1, so AddUseItem does not redraw the view on its own.
  EXPECT_EQ(used->resets, 1);
  EXPECT_EQ(spare->resets, 0);
  // Two records need two views: the one in use and the spare cover them, so nothing has to be
  // copied.
  list->Display(Words(2));
  EXPECT_EQ(list->spawned, 0) << "the spare is taken before any copy";
  EXPECT_TRUE(spare->gameObject()->activeSelf());
}

// --- Data view.

struct Record {
  std::string Name;
  std::string Description;
  std::shared_ptr<Sprite> Avatar;
};

// The class adds nothing of its own, so the base view reads Name, Description and Avatar straight
// from the record. The field names in Record are therefore part of the contract.
class RecordView : public BaseDataView<std::shared_ptr<Record>> {
 public:
  ENGINE_COMPONENT(RecordView)
};

TEST_F(ListItemViewTest, DataViewShowsNameDescriptionAndAvatarAtItsOwnSize) {
  GameObject* go = GameObject::Create("View");
  auto* view = go->AddComponent<RecordView>();
  view->nameText = GameObject::CreateWith<RectTransform, Text>("Name")->GetComponent<Text>();
  view->descriptionText = GameObject::CreateWith<RectTransform, Text>("Desc")->GetComponent<Text>();
  Image* avatar = GameObject::CreateWith<RectTransform, Image>("Avatar")->GetComponent<Image>();
  // The avatar starts at 10 by 10, a size different from the texture's, so the 64 by 32 found
  // later must come from the sprite.
  avatar->rectTransform()->SetSizeDelta({10, 10});
  view->avatarImage = avatar;
  view->setNativeSizeAvatar = true;

  auto record = std::make_shared<Record>();
  record->Name = "Red Bike";
  record->Description = "Fast";
  record->Avatar = Sprite::Create(std::make_shared<Texture>(64, 32));
  view->SetData(record, 4);
  EXPECT_EQ(view->Index(), 4);
  EXPECT_EQ(view->nameText->text(), "Red Bike");
  EXPECT_EQ(view->descriptionText->text(), "Fast");
  EXPECT_EQ(avatar->sprite(), record->Avatar);
  EXPECT_EQ(avatar->rectTransform()->sizeDelta(), Vector2(64, 32));

  // A null record is valid input and empties the view. Without that, a reused view would go on
  // showing the previous record's name and picture.
  view->SetData(nullptr, 0);
  EXPECT_EQ(view->nameText->text(), "");
  EXPECT_FALSE(avatar->sprite());
}

}  // namespace
