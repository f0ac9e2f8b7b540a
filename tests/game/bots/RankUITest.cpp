// The rank board: rows with medals, numbers, stages counted from 1 and the player's
// background; the board's order and refresh; join and leave notices that fade in, stay
// (in real time) and go back to the pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/bots/ParkourBotManager.h"
#include "game/bots/RankUI.h"
#include "orvextension/PoolObjects.h"
#include "engine/ui/Button.h"
#include "game/screens/PlayGUIB.h"
#include "tests/game/bots/BotTestSupport.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game {
namespace {

using engine::GameObject;

// Makes a new object under `parent` and returns the component added to it, not the object. The
// helper keeps nothing, so a caller that needs the object goes through the component's
// `gameObject()`.
template <class T>
T* Child(GameObject* parent, const char* name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go->AddComponent<T>();
}

// Each call gives a distinct sprite, so the tests can tell medals and backgrounds apart by pointer
// although none has a picture.
std::shared_ptr<engine::Sprite> NewSprite() { return engine::Sprite::Create(nullptr); }

// A row with its texts and images, under `parent`.
RankItem* MakeRow(GameObject* parent, const std::vector<std::shared_ptr<engine::Sprite>>& medals,
                  std::shared_ptr<engine::Sprite> playerBg, std::shared_ptr<engine::Sprite> botBg) {
  // The medal and the place number sit on child objects, so either can be switched off without
  // hiding the row. The background sits on the row's own object. With a null `parent` the row is
  // left without one.
  GameObject* go = GameObject::Create("Row");
  if (parent) go->transform()->SetParent(parent->transform(), false);
  auto* row = go->AddComponent<RankItem>();
  row->orderText = Child<engine::Text>(go, "Order");
  row->nameText = Child<engine::Text>(go, "Name");
  row->stageText = Child<engine::Text>(go, "Stage");
  row->topImage = Child<engine::Image>(go, "Top");
  row->bgImage = go->AddComponent<engine::Image>();
  row->topSprites = medals;
  row->playerBgSprite = std::move(playerBg);
  row->botBgSprite = std::move(botBg);
  return row;
}

// The cases stand on both sides of the medal limit: index 2 is the last place with a medal, index
// 3 the first with a number. Player and bot rows occur on each side, so the background is checked
// apart from the place.
TEST(RankItem, MedalsForTheFirstPlacesNumbersAfterStagesFromOneAndThePlayersBackground) {
  auto eng = test::MakeGameTestEngine("bots-rank-row");
  std::vector<std::shared_ptr<engine::Sprite>> medals = {NewSprite(), NewSprite(), NewSprite()};
  auto playerBg = NewSprite(), botBg = NewSprite();
  RankItem* row = MakeRow(nullptr, medals, playerBg, botBg);
  struct Case {
    int index;
    bool player;
    int stage;
  };
  for (Case k : {Case{0, false, 0}, Case{2, true, 4}, Case{3, true, 9}, Case{7, false, 1}}) {
    SCOPED_TRACE(k.index);
    row->SetData(std::make_shared<ProfileData>("Rider", k.stage, k.player), k.index);
    // Three is the size of `medals`, and the index counts from 0, so it also picks the sprite
    // directly.
    const bool medal = k.index < 3;
    EXPECT_EQ(row->topImage->gameObject()->activeSelf(), medal);
    EXPECT_EQ(row->orderText->gameObject()->activeSelf(), !medal);
    if (medal) {
      EXPECT_EQ(row->topImage->sprite(), medals[k.index]);
    }
    // Checked for medal rows too: the number is written even while its object is off, so index 0
    // must read "1".
    EXPECT_EQ(row->orderText->text(), std::to_string(k.index + 1));
    EXPECT_EQ(row->nameText->text(), "Rider");
    // Stages are stored from 0 and shown from 1, so stage 9 must read "10".
    EXPECT_EQ(row->stageText->text(), std::to_string(k.stage + 1));
    EXPECT_EQ(row->bgImage->sprite(), k.player ? playerBg : botBg);
  }
}

// The bots' manager in test mode, bots from the shipped template running stages 0 to 2, and
// the player "Me" at stage 0.
ParkourBotManager* TestRace() {
  // Both fixtures build their course before calling this. The loaded template is not checked here;
  // the tests assert on what `CreateBot` returns instead.
  auto* manager = GameObject::Create("Bots")->AddComponent<ParkourBotManager>();
  manager->Initialize(std::make_shared<ProfileData>("Me", 0, true));
  manager->bot = engine::Resources::Load<engine::Prefab>("Prefabs/Bots/BikerBot");
  manager->test = true;
  manager->testStartIndex = 0;
  manager->testEndIndex = 2;
  return manager;
}

// Builds a small board by hand, with short known times, and leaves it inactive. Each test that
// uses it switches it on once its racers are in place, because the first enable already fills the
// rows.
class RankBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = test::MakeGameTestEngine("bots-rank-board");
    course = std::make_unique<bots_test::GapCourse>();
    manager = TestRace();

    GameObject* board = GameObject::Create("Board");
    board->SetActive(false);  // filled before its first enable, as a screen template is
    ui = board->AddComponent<RankUI>();
    // One second is 60 of the engine's frames; the refresh test picks its frame counts around
    // that.
    ui->delayUpdate.SetDelayTime(1);
    list = Child<ListRankItem>(board, "List");
    RankItem* sample = MakeRow(board, {NewSprite()}, NewSprite(), NewSprite());
    // The sample is only a pattern for rows, so it stays off and does not show as a row itself.
    sample->gameObject()->SetActive(false);
    list->itemTemplate = sample;
    GameObject* notice = GameObject::Create("Notice");
    notice->transform()->SetParent(board->transform(), false);
    notice->SetActive(false);
    connect = notice->AddComponent<ConnectText>();
    connect->text = notice->AddComponent<engine::Text>();
    // A whole notice lasts 0.25 + 0.5 + 0.25 seconds, which is 60 frames. The frame counts in the
    // notice test depend on these two values.
    connect->timeFade = 0.25f;
    connect->timeShow = 0.5f;
    ui->rankItems = list;
    ui->connectText = connect;
  }
  void TearDown() override {
    // The notice test stops time, so the scale is put back here, where it happens even if that
    // test ends early on a failed assertion.
    engine::Time::SetTimeScale(1);
    eng.reset();
    engine::Resources::ClearCache();
    engine::Log::SetConsoleEnabled(true);
  }
  // Lists the notices now showing. The template is left out by pointer, and a notice that has been
  // switched off is skipped, so a count of 1 means one visible message.
  std::vector<ConnectText*> Notices() const {
    std::vector<ConnectText*> out;
    for (engine::Transform* t : ui->transform()->Children())
      if (auto* c = t->gameObject()->GetComponent<ConnectText>(); c && c != connect && t->gameObject()->activeSelf())
        out.push_back(c);
    return out;
  }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<bots_test::GapCourse> course;
  ParkourBotManager* manager = nullptr;
  RankUI* ui = nullptr;
  ListRankItem* list = nullptr;
  ConnectText* connect = nullptr;
};

TEST_F(RankBoard, ShowsTheRankedRaceAndRefreshesOnItsPeriod) {
  ParkourBot* ahead = manager->CreateBot(false);
  ASSERT_NE(ahead, nullptr);
  // Set before the board is enabled, so the very first fill must already put this bot above the
  // player, who is on stage 0.
  ahead->Profile()->SetStage(1);
  ui->gameObject()->SetActive(true);
  ASSERT_EQ(list->UsingItems().size(), 2u);
  // Compares shared pointers: the row has to hold the racer's own profile, not an equal copy.
  EXPECT_EQ(list->UsingItems()[0]->HoldingData(), ahead->Profile());
  EXPECT_EQ(list->UsingItems()[1]->HoldingData(), manager->playerProfile());
  eng->RunFrames(1);  // a fresh period answers at once; from here on every second

  // Stage 3 beats the bot's stage 1, but the rows may change only at the next refresh. After 30
  // frames half the period has gone and the old order stands; after 70 the period of 60 is over.
  manager->playerProfile()->SetStage(3);
  eng->RunFrames(30);
  EXPECT_EQ(list->UsingItems()[0]->HoldingData(), ahead->Profile());  // not yet refreshed
  eng->RunFrames(40);
  EXPECT_EQ(list->UsingItems()[0]->HoldingData(), manager->playerProfile());
}

TEST_F(RankBoard, JoinAndLeaveNoticesFadeInStayInRealTimeAndGoBackToThePool) {
  ui->gameObject()->SetActive(true);
  connect->connectColor = engine::Color(0, 1, 0, 1);
  connect->disconnectColor = engine::Color(1, 0, 0, 1);
  ParkourBotManager::OnConnectNotify.Invoke("Ann", true);
  // No frame has run since the event, so the notice must exist as soon as the call returns.
  auto shown = Notices();
  ASSERT_EQ(shown.size(), 1u);
  ConnectText* notice = shown[0];
  EXPECT_EQ(notice->text->gameObject(), notice->gameObject());  // its own text, not the template's
  EXPECT_EQ(notice->text->text(), "Ann Connected");
  EXPECT_FLOAT_EQ(notice->text->color().g, 1);
  // The colour given has alpha 1, yet the notice starts clear because the fade drives the alpha
  // from 0.
  EXPECT_FLOAT_EQ(notice->text->color().a, 0);
  EXPECT_NEAR(notice->transform()->localPosition().magnitude(), 0, 1e-5f);

  engine::Time::SetTimeScale(0);  // a pause does not hold the notice up
  // Fade in 15 frames, stay 30, fade out 15.
  eng->RunFrames(17);
  // Frames add up from the event. At 17 the fade-in (15) is over; at 37 the notice is still
  // staying (until 45); at 52 it is 7 frames into fading out; at 67 it is past its end at 60. Each
  // check keeps a few frames away from a change, so a frame's difference in timing does not
  // matter.
  EXPECT_NEAR(notice->text->color().a, 1, 1e-4f);
  eng->RunFrames(20);
  EXPECT_NEAR(notice->text->color().a, 1, 1e-4f);  // staying
  EXPECT_FALSE(notice->IsInPool());
  eng->RunFrames(15);
  EXPECT_LT(notice->text->color().a, 0.9f);  // fading out
  EXPECT_FALSE(notice->IsInPool());
  eng->RunFrames(15);
  EXPECT_TRUE(notice->IsInPool());

  ParkourBotManager::OnConnectNotify.Invoke("Bob", false);
  shown = Notices();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], notice);  // the pooled one again
  EXPECT_EQ(notice->text->text(), "Bob Disconnected");
  // The reused notice was green with red 0 the first time, so red 1 shows that it was coloured
  // anew.
  EXPECT_FLOAT_EQ(notice->text->color().r, 1);
}

// Uses the shipped template rather than the fixture's hand-made board, which stays inactive here.
// Two bots and the player make the three rows.
TEST_F(RankBoard, TheBoardTemplateStacksItsRowsAndShowsItsNotices) {
  ASSERT_NE(manager->CreateBot(false), nullptr);
  ASSERT_NE(manager->CreateBot(false), nullptr);
  auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Bots/RankBoard");
  ASSERT_NE(prefab, nullptr);
  GameObject* board = engine::Instantiate(prefab);
  ASSERT_NE(board, nullptr);
  auto* rank = board->GetComponent<RankUI>();
  ASSERT_NE(rank, nullptr);
  ASSERT_NE(rank->rankItems.get(), nullptr);
  const auto& rows = rank->rankItems->UsingItems();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->nameText->text(), "Me");  // all on stage 0 since the same instant: list order
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->stageText->text(), "1");
    auto* rect = rows[i]->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Rows are 42 units apart going down: 0, -42, -84.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -42.0f * static_cast<float>(i));
  }
  ParkourBotManager::OnConnectNotify.Invoke("Cleo", true);
  bool shown = false;
  for (engine::Transform* t : board->transform()->Children())
    if (auto* c = t->gameObject()->GetComponent<ConnectText>(); c && t->gameObject()->activeSelf())
      shown |= c->text && c->text->text() == "Cleo Connected";
  EXPECT_TRUE(shown);
}

// The board in the shipped play screen, with bots racing on a small course.
class PlayScreenBoard : public screens_test::PlayScreens {
 protected:
  void SetUp() override {
    PlayScreens::SetUp();
    // A failed ASSERT in the base `SetUp` returns only from that function, so without this check
    // the course would be built on a broken setup.
    if (HasFatalFailure()) return;
    course = std::make_unique<bots_test::GapCourse>();
    manager = TestRace();
  }
  void TearDown() override {
    // Dropped before the base fixture is torn down; left to itself, the member would live on until
    // the fixture's destructor.
    course.reset();
    PlayScreens::TearDown();
  }
  std::unique_ptr<bots_test::GapCourse> course;
  ParkourBotManager* manager = nullptr;
};

TEST_F(PlayScreenBoard, RowsShowAndFollowTheRaceWithMedalsAndThePlayersOwnRow) {
  std::vector<ParkourBot*> bots;
  // Three bots and the player give four rows: one for each medal and one with a number. `check`
  // also needs at least three rows for its medal comparison.
  for (int i = 0; i < 3; ++i) bots.push_back(manager->CreateBot(false));
  for (ParkourBot* b : bots) ASSERT_NE(b, nullptr);
  auto* play = Open<PlayGUIB>();
  ASSERT_NE(play, nullptr) << Problems();
  auto* board = play->gameObject()->GetComponentInChildren<RankUI>();
  ASSERT_NE(board, nullptr);
  ListRankItem* list = board->rankItems.get();
  ASSERT_NE(list, nullptr);

  // Rows on screen: active, one view each, in the board's order.
  auto shownRows = [&] {
    // `false` leaves out inactive rows. The rest come in hierarchy order, so comparing them with
    // `UsingItems()` also checks the order in which they are laid out.
    std::vector<RankItem*> rows;
    for (RankItem* row : list->gameObject()->GetComponentsInChildren<RankItem>(false)) rows.push_back(row);
    return rows;
  };
  // Compares the board with the ranking as it is at the moment of the call, so it has to follow a
  // fill or a refresh. A failed ASSERT inside leaves only this lambda, and the test goes on.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    auto ranked = manager->GetProfiles();
    auto rows = shownRows();
    ASSERT_EQ(rows.size(), ranked.size());
    ASSERT_EQ(list->UsingItems().size(), ranked.size());
    // No spare views may be left over, including after the screen was closed and opened again.
    EXPECT_EQ(list->UnuseItems().size(), 0u);
    for (size_t i = 0; i < rows.size(); ++i) {
      RankItem* row = list->UsingItems()[i].get();
      EXPECT_EQ(row, rows[i]) << i;
      EXPECT_EQ(row->HoldingData(), ranked[i]) << i;
      EXPECT_EQ(row->nameText->text(), ranked[i]->Name);
      EXPECT_EQ(row->stageText->text(), std::to_string(ranked[i]->stage + 1));
      const bool medal = i < 3;
      EXPECT_EQ(row->topImage->gameObject()->activeSelf(), medal) << i;
      EXPECT_EQ(row->orderText->gameObject()->activeSelf(), !medal) << i;
      if (medal) {
        EXPECT_NE(row->topImage->sprite(), nullptr) << i;
      }
      ASSERT_NE(row->playerBgSprite, nullptr);
      ASSERT_NE(row->botBgSprite, nullptr);
      // If the two backgrounds were the same sprite, the next check would pass whichever one the
      // row chose.
      EXPECT_NE(row->playerBgSprite, row->botBgSprite);
      EXPECT_EQ(row->bgImage->sprite(), ranked[i]->IsPlayer ? row->playerBgSprite : row->botBgSprite) << i;
    }
    // Three different medals.
    EXPECT_NE(rows[0]->topImage->sprite(), rows[1]->topImage->sprite());
    EXPECT_NE(rows[1]->topImage->sprite(), rows[2]->topImage->sprite());
  };
  check("opened");

  bots[2]->Profile()->SetStage(1);
  eng->RunFrames(70);  // past the board's refresh period
  check("a bot went ahead");
  EXPECT_EQ(list->UsingItems()[0]->HoldingData(), bots[2]->Profile());
  EXPECT_EQ(list->UsingItems()[0]->stageText->text(), "2");

  Gui()->Close<PlayGUIB>();
  eng->RunFrames(2);
  // Changed while the screen is closed, so the reopened board must take up a ranking it has not
  // shown yet, without doubling its rows.
  manager->playerProfile()->SetStage(1);
  Open<PlayGUIB>();
  eng->RunFrames(70);
  check("opened again");
}

TEST_F(PlayScreenBoard, TheBoardAndItsNoticesKeepClearOfTheButtonsAndTheCameraHint) {
  for (int i = 0; i < 5; ++i) ASSERT_NE(manager->CreateBot(false), nullptr);  // the most a race holds
  auto* play = Open<PlayGUIB>();
  ASSERT_NE(play, nullptr) << Problems();
  auto* board = play->gameObject()->GetComponentInChildren<RankUI>();
  ASSERT_NE(board, nullptr);
  ParkourBotManager::OnConnectNotify.Invoke("Cleo", true);
  ParkourBotManager::OnConnectNotify.Invoke("Dan", false);
  // Long enough for the notices to be more than half faded in, as checked below, and short enough
  // for them to be still up.
  eng->RunFrames(20);

  // The names start with "row" or "notice"; the last loop tells the two kinds apart by that, and
  // failure messages use them too.
  std::vector<std::pair<std::string, engine::Rect>> boardRects;
  for (RankItem* row : board->rankItems->gameObject()->GetComponentsInChildren<RankItem>(false))
    boardRects.emplace_back("row " + row->nameText->text(), row->GetComponent<engine::RectTransform>()->WorldRect());
  for (engine::Transform* t : board->transform()->Children())
    if (auto* c = t->gameObject()->GetComponent<ConnectText>(); c && t->gameObject()->activeSelf()) {
      boardRects.emplace_back("notice " + c->text->text(), c->GetComponent<engine::RectTransform>()->WorldRect());
      // Its own label and backing, the backing fading with the label.
      ASSERT_TRUE(c->text.alive() && c->background.alive());
      EXPECT_EQ(c->text->transform()->parent(), c->transform());
      EXPECT_EQ(c->background->gameObject(), c->gameObject());
      EXPECT_GT(c->text->color().a, 0.5f);
      // The backing keeps three quarters of the label's alpha: a label at 0.8 has a backing at
      // 0.6.
      EXPECT_NEAR(c->background->color().a, c->text->color().a * 0.75f, 1e-3f);
      // The backing is the interface's rounded inset, as on every other screen.
      EXPECT_EQ(c->background->sprite(), engine::Resources::Load<engine::Sprite>("Pictures/Panel/Inset"));
      EXPECT_EQ(c->background->type, engine::Image::Type::Sliced);
    }
  // Six rows, for five bots and the player, plus two notices.
  ASSERT_EQ(boardRects.size(), 8u);

  std::vector<std::pair<std::string, engine::Rect>> hud;
  for (engine::Button* b : play->gameObject()->GetComponentsInChildren<engine::Button>(false))
    hud.emplace_back(b->gameObject()->name(), b->GetComponent<engine::RectTransform>()->WorldRect());
  // Checked before use, as the next line reads through the reference.
  ASSERT_TRUE(play->cameraTutorial.alive());
  hud.emplace_back("camera hint", play->cameraTutorial->GetComponent<engine::RectTransform>()->WorldRect());
  for (const char* readout : {"StageProgress", "Time", "Height", "ShieldBadge"})
    if (engine::Transform* t = play->transform()->Find(readout))
      hud.emplace_back(readout, t->gameObject()->GetComponent<engine::RectTransform>()->WorldRect());
  // A readout that is not found is skipped above without a failure. This minimum keeps the overlap
  // check from passing merely because there was little to compare with.
  ASSERT_GE(hud.size(), 8u);
  for (const auto& [name, r] : boardRects)
    for (const auto& [other, o] : hud) EXPECT_FALSE(r.Overlaps(o)) << name << " covers " << other;
  // The notices stand apart from the rows.
  for (const auto& [name, r] : boardRects)
    if (name.rfind("notice", 0) == 0)
      for (const auto& [row, o] : boardRects)
        if (row.rfind("row", 0) == 0) {
          // `rfind` with position 0 tests for a prefix, so only notices against rows are compared
          // here, not rows or notices among themselves.
          EXPECT_FALSE(r.Overlaps(o)) << name << " covers " << row;
        }
}

}  // namespace
}  // namespace game
