// What a new player meets in the shipped game, driven through the screen and the keyboard
// as a player would: typing a name, the play clock, playing offline, the banner beside the
// controls, the rating prompt, name tags, the height read-out, the shop, the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/ads/LocalAdOverlay.h"
#include "api/connectivity/NoInternetGUI.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/InputManagerB.h"
#include "game/rider/NameTagB.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/NameGUI.h"
#include "game/screens/PlayGUIB.h"
#include "orvextension/gui/RateGUI.h"
#include "game/screens/ShopGUIB.h"
#include "game/screens/ShopItemB.h"
#include "game/screens/ShopPreview.h"
#include "game/screens/UnlockTexts.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageManagerB.h"
#include "game/world/WorldManager.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/gui/OrvEManager.h"
#include "tests/engine/services/web/LoopbackServer.h"
#include "tests/game/app/ShippedGameFixture.h"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;

class FirstPlay : public test::ShippedGame {
 protected:
  NameGUI* NameScreen() { return dynamic_cast<NameGUI*>(Screen("NameGUI")); }
  engine::InputField* NameField() { return NameScreen() ? NameScreen()->nameField.get() : nullptr; }
  // Past the start-up, with a stored name: in play, the start-up's app-open ad closed.
  void IntoPlay() {
    DataManagerB::SetUserName("Zed");
    // A returning player's: the first start's help panel was read and closed.
    engine::PlayerPrefs::SetInt("ShowTutorial", 1);
    ASSERT_TRUE(RunStartUp());
    ASSERT_TRUE(AppManagerB::Ins()->IsLoaded);
    if (auto* ads = eng->GetSystem<engine::LocalAdNetwork>(); ads && ads->Showing()) ads->Skip();
    Frames(60);
  }
  static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // The part of a control a finger can see: its rectangle inside the masks of its lists.
  static engine::Rect VisibleRect(engine::RectTransform* rt) {
    engine::Rect r = rt->WorldRect();
    for (engine::Transform* t = rt->transform()->parent(); t; t = t->parent()) {
      if (!t->gameObject()->GetComponent<engine::RectMask2D>()) continue;
      const engine::Rect m = t->gameObject()->GetComponent<engine::RectTransform>()->WorldRect();
      const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
      const float x1 = std::min(r.x + r.width, m.x + m.width), y1 = std::min(r.y + r.height, m.y + m.height);
      r = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    return r;
  }
  // What a finger lands on there is `target` or inside it.
  static bool Reaches(engine::Vector2 at, engine::GameObject* target) {
    for (engine::GameObject* g = engine::EventSystem::RaycastTopmost(at); g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
      if (g == target) return true;
    return false;
  }
  // Every graphic a finger can use under `root` (active, taking touches).
  static std::vector<engine::Graphic*> Controls(engine::Component* root) {
    std::vector<engine::Graphic*> out;
    for (engine::Graphic* g : root->gameObject()->GetComponentsInChildren<engine::Graphic>(false))
      if (g->raycastTarget && g->enabled()) out.push_back(g);
    return out;
  }
  // Where `go`'s canvas comes in this frame's drawing, back to front; -1 when not drawn.
  static int DrawIndex(engine::GameObject* go) {
    auto* canvas = go ? go->GetComponentInParent<engine::Canvas>() : nullptr;
    const std::vector<engine::Canvas*> roots = engine::UISystem::DrawRoots();
    const auto at = std::find(roots.begin(), roots.end(), canvas ? canvas->rootCanvas() : nullptr);
    return at == roots.end() ? -1 : static_cast<int>(at - roots.begin());
  }
  static std::string TextOf(engine::Component* root, const std::string& path) {
    auto* text = Child<engine::Text>(root, path);
    return text ? text->text() : "<no text at " + path + ">";
  }
};

TEST_F(FirstPlay, KeysTypedInTheNameFieldGoToItAlone) {
  ASSERT_TRUE(RunStartUp());
  ASSERT_TRUE(IsOpen("NameGUI")) << "a first start asks for a name";
  engine::InputField* field = NameField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(RunUntilReachable(NameField()));
  Tap(CenterOf(field));
  ASSERT_TRUE(field->isFocused()) << "a tap on the field starts the edit";
  const std::string suggested = field->text();

  // N is also the key that opens the name screen: inside the field it types an n.
  Type(KeyCode::N, "n");
  EXPECT_EQ(field->text(), suggested + "n");
  EXPECT_EQ(field->caretPosition(), static_cast<int>(field->text().size()));

  ASSERT_NE(NameScreen()->confirmButton.get(), nullptr);
  Tap(CenterOf(NameScreen()->confirmButton.get()));
  EXPECT_EQ(DataManagerB::UserName(), suggested + "n");
  ASSERT_TRUE(RunUntil([] { return AppManagerB::Ins()->IsLoaded; }, 120)) << "confirming lets the player in";
  Frames(30);

  // In play, N opens the name screen over the ride; typing there steers, jumps and
  // switches nothing.
  Biker* rider = GameplayManagerB::Ins()->Player();
  ASSERT_NE(rider, nullptr);
  Type(KeyCode::N, "");
  ASSERT_TRUE(RunUntil([] { return IsOpen("NameGUI"); }, 10));
  ASSERT_TRUE(RunUntilReachable(NameField()));
  field = NameField();
  Tap(CenterOf(field));
  ASSERT_TRUE(field->isFocused());
  std::vector<engine::Vector2> moves;
  auto sub = ControlPositionJoyStick::OnChangeMoveInput.Add([&moves](engine::Vector2 v) { moves.push_back(v); });
  const engine::Vector3 before = rider->transform()->position();
  bool jumped = false;
  Input::SimulateKeyDown(KeyCode::W);
  Input::SimulateKeyDown(KeyCode::D);
  Input::SimulateText("wd");
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    jumped |= InputManagerB::Ins()->IsPressedJump;
  }
  Input::SimulateKeyUp(KeyCode::W);
  Input::SimulateKeyUp(KeyCode::D);
  Input::SimulateKeyDown(KeyCode::Space);
  Input::SimulateText(" ");
  Frames(1);
  jumped |= InputManagerB::Ins()->IsPressedJump;
  Input::SimulateKeyUp(KeyCode::Space);
  // The developer chords: T+1 slows time down, F+1 starts the jetpack.
  Input::SimulateKeyDown(KeyCode::T);
  Input::SimulateKeyDown(KeyCode::F);
  Frames(1);
  Type(KeyCode::Alpha1, "1");
  Input::SimulateKeyUp(KeyCode::T);
  Input::SimulateKeyUp(KeyCode::F);
  Frames(2);
  ControlPositionJoyStick::OnChangeMoveInput.Remove(sub);

  EXPECT_EQ(field->text(), suggested + "nwd 1");
  ASSERT_FALSE(moves.empty()) << "the stick wrapper of the play screen raises every frame";
  for (engine::Vector2 v : moves) EXPECT_EQ(v, engine::Vector2::zero()) << "typed w/d steered the rider";
  EXPECT_FALSE(jumped) << "a typed space jumped";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "T+1 typed into the field changed the time scale";
  EXPECT_FALSE(rider->IsFlying()) << "F+1 typed into the field started the jetpack";
  EXPECT_LT((rider->transform()->position() - before).magnitude(), 0.5f);

  // Return ends the edit; the same keys then reach the game again.
  Type(KeyCode::Return, "");
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(IsOpen("NameGUI"));
  Input::SimulateKeyDown(KeyCode::T);
  Frames(1);
  Type(KeyCode::Alpha1, "1");
  Input::SimulateKeyUp(KeyCode::T);
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f) << "the chord works again outside the field";
  engine::Time::SetTimeScale(1);
}

TEST_F(FirstPlay, ThePlayClockStartsWithTheRide) {
  ASSERT_TRUE(RunStartUp());
  ASSERT_TRUE(IsOpen("NameGUI"));
  Frames(600);  // ten seconds over the name screen
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  EXPECT_FLOAT_EQ(gameplay->PlayTime(), 0.0f) << "the clock ran under the loading and name screens";
  NameScreen()->ClickConfirm();
  ASSERT_TRUE(RunUntil([] { return AppManagerB::Ins()->IsLoaded; }, 120));
  Frames(60);
  EXPECT_NEAR(gameplay->PlayTime(), 1.0f, 0.05f);
}


// Every screen that pauses the game stops the play clock while it is up.
TEST_F(FirstPlay, NoPausingScreenLetsThePlayClockRun) {
  IntoPlay();
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  for (const char* name : {"ClearStageGUIB", "GiftGUIB", "SkinGUIB", "NewLandGUIB", "WaitAdsGUIB", "RestartGameGUIB",
                           "RipGUIB", "SettingGUIB"}) {
    SCOPED_TRACE(name);
    gui->Open(name);
    Frames(5);
    ASSERT_TRUE(IsOpen(name));
    const float before = gameplay->PlayTime();
    Frames(120);
    EXPECT_FLOAT_EQ(gameplay->PlayTime(), before) << "the clock ran under the screen";
    gui->Close(name);
    // Closing may show the play screen again or ask for an ad; let it settle.
    Frames(60);
    gui->Close("PlayGUIB");
    gui->Open("PlayGUIB");
    ASSERT_FALSE(OrvExtension::OrvEManager::Ins()->IsPaused()) << "the pause was not given back";
    const float resumed = gameplay->PlayTime();
    Frames(60);
    EXPECT_GT(gameplay->PlayTime(), resumed);
  }
}

// Offline, the notice tells the player and takes nothing: the name screen and the play
// screen under it work, and it goes when the connection is back.
TEST_F(FirstPlay, TheOfflineNoticeTellsWithoutTakingTheScreen) {
  API::Connectivity::NoInternetGUI::SetCheckAddress(bptest::RefusedAddress());
  auto checks = engine::GameObject::FindObjectsOfType<API::Connectivity::NoInternetGUI>(true);
  ASSERT_EQ(checks.size(), 1u);
  API::Connectivity::NoInternetGUI* check = checks.front();
  check->SetEnabled(true);  // headless runs switch it off
  engine::GameObject* notice = check->popup.get();
  ASSERT_NE(notice, nullptr);

  ASSERT_TRUE(RunStartUp());
  ASSERT_TRUE(RunUntil([notice] { return notice->activeInHierarchy(); }, 600)) << "offline, the notice shows";
  auto* noticeRect = notice->GetComponent<engine::RectTransform>();
  EXPECT_FALSE(Reaches(noticeRect->WorldRect().center(), notice)) << "the notice takes touches";
  EXPECT_LT(noticeRect->WorldRect().width * noticeRect->WorldRect().height, 720 * 1280 / 8) << "it takes the screen";
  // Seen beside the name card, which draws over it.
  auto* nameCard = Child<engine::RectTransform>(NameScreen(), "Dim/Card");
  ASSERT_NE(nameCard, nullptr);
  EXPECT_FALSE(Overlap(nameCard->WorldRect(), noticeRect->WorldRect())) << "the notice hides in the name card";
  EXPECT_GT(DrawIndex(nameCard->gameObject()), DrawIndex(notice));

  engine::InputField* field = NameField();
  ASSERT_TRUE(RunUntilReachable(field));
  Tap(CenterOf(field));
  ASSERT_TRUE(field->isFocused());
  Type(KeyCode::A, "a");
  EXPECT_EQ(field->text().back(), 'a');
  Tap(CenterOf(NameScreen()->confirmButton.get()));
  ASSERT_TRUE(RunUntil([] { return AppManagerB::Ins()->IsLoaded; }, 120)) << "the name screen works offline";
  EXPECT_TRUE(notice->activeInHierarchy());
  auto* play = dynamic_cast<PlayGUIB*>(Screen("PlayGUIB"));
  ASSERT_NE(play, nullptr);
  // A first start: the help panel is read and closed first.
  auto* gotIt = Child<engine::RectTransform>(play, "HelpPanel/Card/CloseButton");
  ASSERT_TRUE(RunUntilReachable(gotIt));
  // The play screen draws under the notice: nothing of its help card lies under it.
  auto* helpCard = Child<engine::RectTransform>(play, "HelpPanel/Card");
  ASSERT_NE(helpCard, nullptr);
  EXPECT_FALSE(Overlap(helpCard->WorldRect(), noticeRect->WorldRect())) << "the notice covers the help card";
  Tap(CenterOf(gotIt));
  ASSERT_TRUE(RunUntilReachable(play->shopButton.get()));
  for (engine::Graphic* control : Controls(play)) {
    const engine::Rect r = control->rectTransform()->WorldRect();
    EXPECT_FALSE(Overlap(r, noticeRect->WorldRect())) << control->gameObject()->name() << " under the notice";
  }
  // Every other screen opened over play draws over the notice, never under it.
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  for (const char* name : {"ClearStageGUIB", "GiftGUIB", "NewLandGUIB", "RateGUI", "RestartGameGUIB", "RipGUIB",
                           "SettingGUIB", "ShopGUIB", "SkinGUIB", "WaitAdsGUIB"}) {
    SCOPED_TRACE(name);
    gui->Open(name);
    Frames(2);
    ASSERT_NE(Screen(name), nullptr);
    EXPECT_GT(DrawIndex(Screen(name)->gameObject()), DrawIndex(notice));
    gui->Close(name);
    Frames(30);
  }
  engine::Time::SetTimeScale(1);

  bptest::LoopbackServer online;
  online.Get("/", [](const bptest::HttpRequest&, bptest::HttpResponse& res) { res.status = 404; });
  online.Start();
  API::Connectivity::NoInternetGUI::SetCheckAddress(online.Url("/"));
  EXPECT_TRUE(bptest::Pump(*eng, [notice] { return !notice->activeInHierarchy(); }, 10)) << "back online, it goes";
  API::Connectivity::NoInternetGUI::SetCheckAddress("");
}

// The banner's strip is left free: no control of the play screen, riding or flying, on either
// side of the layout swap, lies under it, and each is where a finger reaches it.
TEST_F(FirstPlay, NoControlLiesUnderTheBanner) {
  API::Ads::LocalAdOverlay* overlay = API::Ads::LocalAdOverlay::Ensure();
  ASSERT_NE(overlay, nullptr);
  IntoPlay();
  ASSERT_TRUE(RunUntil([overlay] { return overlay->BannerShown(); }, 600)) << "the banner shows in play";
  const engine::Rect banner = overlay->BannerRect();
  ASSERT_GT(banner.height, 50);
  auto* play = dynamic_cast<PlayGUIB*>(Screen("PlayGUIB"));
  ASSERT_NE(play, nullptr);
  auto* stick = engine::GameObject::Find("Canvas/StickArea");
  ASSERT_NE(stick, nullptr);
  for (bool flying : {false, true}) {
    SCOPED_TRACE(flying ? "flying" : "riding");
    play->ToggleFly(flying);
    Frames(2);
    std::vector<engine::Graphic*> controls = Controls(play);
    controls.push_back(stick->GetComponent<engine::Graphic>());
    ASSERT_GT(controls.size(), 6u);
    for (engine::Graphic* control : controls) {
      const engine::Rect r = control->rectTransform()->WorldRect();
      EXPECT_FALSE(Overlap(r, banner)) << control->gameObject()->name() << " bottom " << r.y << " under the banner";
      if (control->gameObject() != stick) {
        EXPECT_TRUE(Reaches(r.center(), control->gameObject())) << control->gameObject()->name() << " cannot be reached";
      }
    }
  }
  play->ToggleFly(false);
}

// Nor on any other screen: every button, field and slider of every screen stays clear of it.
TEST_F(FirstPlay, NoScreenPutsAControlUnderTheBanner) {
  API::Ads::LocalAdOverlay* overlay = API::Ads::LocalAdOverlay::Ensure();
  ASSERT_NE(overlay, nullptr);
  IntoPlay();
  ASSERT_TRUE(RunUntil([overlay] { return overlay->BannerShown(); }, 600));
  const engine::Rect banner = overlay->BannerRect();
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  for (const char* name : {"ClearStageGUIB", "GiftGUIB", "LoadWorldGUIB", "NameGUI", "NewLandGUIB", "RateGUI",
                           "RestartGameGUIB", "RipGUIB", "SettingGUIB", "ShopGUIB", "SkinGUIB", "WaitAdsGUIB"}) {
    SCOPED_TRACE(name);
    gui->Open(name);
    Frames(40);
    auto* screen = Screen(name);
    ASSERT_NE(screen, nullptr);
    int controls = 0;
    for (engine::Selectable* control : screen->gameObject()->GetComponentsInChildren<engine::Selectable>(false)) {
      auto* rt = control->GetComponent<engine::RectTransform>();
      if (!rt) continue;
      ++controls;
      EXPECT_FALSE(Overlap(VisibleRect(rt), banner)) << control->gameObject()->name() << " under the banner";
    }
    // Screens that close by themselves, or never (the new land screen has no way out).
    if (std::string(name) != "LoadWorldGUIB" && std::string(name) != "WaitAdsGUIB" && std::string(name) != "NewLandGUIB") {
      EXPECT_GT(controls, 0);
    }
    gui->Close(name);
    Frames(40);
  }
  engine::Time::SetTimeScale(1);
}

// The rating is asked on the first and fifth chance (from the second stage clear on), alone:
// the stage clear screen waits unseen under it. A decline, or a rating under four stars,
// leaves the app unrated; a good rating is kept and ends the asking.
TEST_F(FirstPlay, TheRatingComesAloneOnItsChancesAndItsAnswerIsKept) {
  IntoPlay();
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  std::vector<int> askedAt;
  for (int opening = 1; opening <= 7; ++opening) {
    auto* clear = gui->Open<ClearStageGUIB>();
    ASSERT_NE(clear, nullptr);
    Frames(30);
    if (IsOpen("RateGUI")) {
      askedAt.push_back(opening);
      EXPECT_FALSE(clear->MainCanvas()->enabled()) << "the clear screen shows under the rating";
      auto* rate = dynamic_cast<OrvExtension::GUI::RateGUI*>(Screen("RateGUI"));
      ASSERT_NE(rate, nullptr);
      ASSERT_TRUE(RunUntilReachable(rate->closeButton.get()));
      if (askedAt.size() == 1) {
        Tap(CenterOf(rate->closeButton.get()));  // not now
      } else {
        ASSERT_GE(rate->stars.size(), 5u);
        Tap(CenterOf(rate->stars[4].get()));  // five stars
      }
      ASSERT_TRUE(RunUntil([] { return !IsOpen("RateGUI"); }, 120));
      Frames(2);
      EXPECT_TRUE(clear->MainCanvas()->enabled()) << "the clear screen comes back once the rating is answered";
    }
    ASSERT_TRUE(RunUntilReachable(clear->nextButton.get()));
    Tap(CenterOf(clear->nextButton.get()));
    ASSERT_TRUE(RunUntil([] { return !IsOpen("ClearStageGUIB"); }, 120));
  }
  EXPECT_EQ(askedAt, (std::vector<int>{2, 6}));
  EXPECT_TRUE(OrvExtension::PlayerDatas::IsRatedApp());
  engine::Time::SetTimeScale(1);
}

// Bots' tags, held still where the test puts them: of two on one line of sight the nearer
// shows and the farther gives way, one far off has faded, one over the interface gives
// way, one right before the camera goes; the player's own tag is not drawn at all.
TEST_F(FirstPlay, NameTagsFadeWithDistanceAndNeverPileUp) {
  IntoPlay();
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  engine::Transform* own = GameplayManagerB::Ins()->Player()->transform()->Find("Name");
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->gameObject()->activeInHierarchy()) << "the player's own tag";
  std::vector<NameTagB*> tags = NameTagB::All();
  ASSERT_GE(tags.size(), 4u) << "bots race from the start";
  auto* stage = Child<engine::RectTransform>(Screen("PlayGUIB"), "StageProgress/Label");
  ASSERT_NE(stage, nullptr);

  engine::Time::SetTimeScale(0);
  const engine::Vector3 eye = cam->transform()->position();
  const auto at = [&](engine::Vector2 screen, float metres) {
    return eye + cam->ScreenPointToDirection({screen.x, screen.y, 0}) * metres;
  };
  tags[0]->transform()->SetPosition(at({420, 640}, 9));
  tags[1]->transform()->SetPosition(at({420, 640}, 10));
  tags[2]->transform()->SetPosition(at({540, 640}, 45));
  tags[3]->transform()->SetPosition(at(stage->WorldRect().center(), 10));
  Frames(60);
  EXPECT_EQ(tags[0]->Visibility(), 1.0f) << "the nearer of the two";
  EXPECT_EQ(tags[1]->Visibility(), 0.0f) << "the one behind it";
  EXPECT_EQ(tags[2]->Visibility(), 0.0f) << "far away";
  EXPECT_EQ(tags[3]->Visibility(), 0.0f) << "over the stage read-out";
  // The nearer one comes right before the camera: it goes, and the other shows.
  tags[0]->transform()->SetPosition(at({420, 640}, 1.5f));
  Frames(1);
  EXPECT_EQ(tags[0]->Visibility(), 0.0f) << "right before the camera";
  Frames(60);
  EXPECT_EQ(tags[1]->Visibility(), 1.0f);
  EXPECT_LE(tags[1]->ScreenRect().width, 200.0f) << "a tag 10 m off is no banner";
  engine::Time::SetTimeScale(1);
}

// While the camera turns, a tag's room is taken where this frame draws it: a tag laid out with
// the camera of the frame before would give way to the wrong part of the interface.
TEST_F(FirstPlay, ATagTakesItsRoomWhereTheTurningCameraDrawsIt) {
  IntoPlay();
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  std::vector<NameTagB*> tags = NameTagB::All();
  ASSERT_FALSE(tags.empty());
  NameTagB* tag = tags.front();
  const engine::Vector3 eye = cam->transform()->position();
  const engine::Vector3 ahead = eye + cam->ScreenPointToDirection({360, 700, 0}) * 10;
  const engine::Vector2 screen = engine::UIScreenSize();
  // A finger drags across the top of the screen, turning the view a little every frame.
  Input::SimulateTouchBegan(5, {420, 1000});
  Frames(1);
  float turned = 0;
  for (int i = 1; i <= 20; ++i) {
    const engine::Vector3 forward = cam->transform()->forward();
    tag->transform()->SetPosition(ahead);
    Input::SimulateTouchMoved(5, {420.0f + 12.0f * static_cast<float>(i), 1000});
    Frames(1);
    turned = std::max(turned, engine::Vector3::Angle(forward, cam->transform()->forward()));
    const engine::Vector3 view = cam->WorldToViewportPoint(tag->transform()->position());
    const engine::Rect r = tag->ScreenRect();
    ASSERT_GT(r.width, 0) << "frame " << i;
    EXPECT_NEAR(r.center().x, view.x * screen.x, 1.0f) << "frame " << i;
    EXPECT_NEAR(r.center().y, view.y * screen.y, 1.0f) << "frame " << i;
  }
  Input::SimulateTouchEnded(5);
  EXPECT_GT(turned, 0.5f) << "the drag did not turn the camera";
}

// The height read-out is labelled and counts from the course's ground, never below it.
TEST_F(FirstPlay, TheHeightIsLabelledAndCountsFromTheCoursesGround) {
  IntoPlay();
  auto* play = Screen("PlayGUIB");
  EXPECT_EQ(TextOf(play, "Height/Label"), "HEIGHT");
  Biker* rider = GameplayManagerB::Ins()->Player();
  const float ground = WorldManager::Ins()->StageManager()->GroundLevel();
  struct Case {
    float overGround;
    const char* shown;
  };
  for (Case c : {Case{12.6f, "12m"}, Case{0.4f, "0m"}, Case{-258.0f, "0m"}}) {
    rider->SetIsActivated(false);  // held where it is put
    rider->transform()->SetPosition({0, ground + c.overGround, 0});
    Frames(1);
    EXPECT_EQ(TextOf(play, "Height"), c.shown) << c.overGround;
  }
}

// Locked shop items say how they unlock, and the count they give is the one the game keeps:
// the item unlocks on exactly that stage.
TEST_F(FirstPlay, LockedShopItemsSayWhenTheyUnlock) {
  IntoPlay();
  DataManagerB* data = DataManagerB::Ins();
  auto firstLockedSkin = data->ShopSkins()->LockedSkin();
  auto firstLockedBike = data->BikeDatas()->LockedSkin();
  ASSERT_NE(firstLockedSkin, nullptr);
  ASSERT_NE(firstLockedBike, nullptr);
  auto* shop = dynamic_cast<ShopGUIB*>(OrvExtension::GUI::GUIController::Ins()->Open<ShopGUIB>());
  ASSERT_NE(shop, nullptr);
  Frames(30);
  // The skins tab is shown first: its locked items' words.
  ShopItemB* lockedItem = nullptr;
  for (ShopItemB* item : shop->gameObject()->GetComponentsInChildren<ShopItemB>(false))
    if (item->HoldingData() == firstLockedSkin) lockedItem = item;
  ASSERT_NE(lockedItem, nullptr);
  const int skinStages = StagesUntilUnlock(*firstLockedSkin);
  const int bikeStages = StagesUntilUnlock(*firstLockedBike);
  EXPECT_EQ(lockedItem->unlockText->text(), "UNLOCK IN\n" + StageCountText(skinStages));
  shop->Close();
  Frames(30);

  // Reach checkpoints one after another as a rider would, answering each stage clear.
  CheckPointB* checkPoint = WorldManager::Ins()->StageManager()->lastStage();
  ASSERT_NE(checkPoint, nullptr);
  int skinAt = 0, bikeAt = 0;
  for (int stage = 1; stage <= 20 && (!skinAt || !bikeAt); ++stage) {
    checkPoint->Check();
    Frames(30);
    if (auto* clear = dynamic_cast<ClearStageGUIB*>(Screen("ClearStageGUIB")); clear && IsOpen("ClearStageGUIB"))
      clear->Close();
    if (auto* rate = Screen("RateGUI"); rate && IsOpen("RateGUI")) dynamic_cast<OrvExtension::GUI::RateGUI*>(rate)->OnClickClose();
    for (auto* popup : {"GiftGUIB", "NewLandGUIB"})
      if (IsOpen(popup)) Screen(popup)->Close();
    Frames(30);
    if (!skinAt && firstLockedSkin->IsUnlocked()) skinAt = stage;
    if (!bikeAt && firstLockedBike->IsUnlocked()) bikeAt = stage;
  }
  EXPECT_EQ(skinAt, skinStages);
  EXPECT_EQ(bikeAt, bikeStages);
  engine::Time::SetTimeScale(1);
}

// In the shop the previewed skin rides the bike in use, and the previewed bike carries the
// skin in use, as in play.
TEST_F(FirstPlay, TheShopPreviewSeatsTheRiderOnTheBikeInUse) {
  IntoPlay();
  auto* shop = OrvExtension::GUI::GUIController::Ins()->Open<ShopGUIB>();
  ASSERT_NE(shop, nullptr);
  Frames(10);
  for (const char* path : {"PreviewStage/SkinPreview", "PreviewStage/BikePreview"}) {
    SCOPED_TRACE(path);
    auto* graphic = Child<BikerGraphic>(shop, path);
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->Bike(), nullptr) << "no bike";
    ASSERT_NE(graphic->CurrentModel(), nullptr) << "no rider";
    // The rider's hands are on the bike's grips.
    ASSERT_NE(graphic->Bike()->SteeringLeft.get(), nullptr);
    ASSERT_NE(graphic->CurrentModel()->LeftAimPoint.get(), nullptr);
    EXPECT_EQ(graphic->CurrentModel()->LeftAimPoint->FollowPoint.get(), graphic->Bike()->SteeringLeft.get());
  }
  shop->Close();
}

// The shop, opened with the play screen's bag, shows one preview, the selected tab's: the
// rider in the skin on the skins tab, the bike on the bikes tab; the other is neither shown
// nor filmed.
TEST_F(FirstPlay, TheShopShowsThePreviewOfTheTabOnShow) {
  IntoPlay();
  auto* play = Screen("PlayGUIB");
  ASSERT_TRUE(RunUntilReachable(Child<engine::RectTransform>(play, "ShopButton")));
  Tap(CenterOf(Child<engine::RectTransform>(play, "ShopButton")));
  ASSERT_TRUE(RunUntil([] { return IsOpen("ShopGUIB"); }, 60)) << "the bag did not open the shop";
  auto* shop = dynamic_cast<ShopGUIB*>(Screen("ShopGUIB"));
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->SpawnedTabs().size(), 2u);
  auto* skinView = Child<ShopPreviewView>(shop, "PreviewStage/SkinPreview/Camera");
  auto* bikeView = Child<ShopPreviewView>(shop, "PreviewStage/BikePreview/Camera");
  ASSERT_TRUE(skinView && bikeView);
  // Which previews are up: s(kin) and b(ike), each when its picture shows and its camera films.
  auto up = [&] {
    std::string on;
    for (auto [view, name] : {std::pair{skinView, "s"}, std::pair{bikeView, "b"}}) {
      const bool pictured = view->image->gameObject()->activeInHierarchy();
      const bool filmed = view->camera->enabled();
      EXPECT_EQ(pictured, filmed) << name << ": a picture with no camera, or a camera with no picture";
      if (pictured) on += name;
    }
    return on;
  };
  EXPECT_EQ(up(), "s") << "the skins tab comes first";
  const engine::Rect area = Child<engine::RectTransform>(shop, "Panel/PreviewArea")->WorldRect();
  EXPECT_NEAR(skinView->image->gameObject()->GetComponent<engine::RectTransform>()->WorldRect().center().x,
              area.center().x, 1.0f) << "the one preview stands in the middle";
  for (size_t tab : {1u, 0u, 1u}) {
    game::TabB* target = shop->SpawnedTabs()[tab].get();
    ASSERT_TRUE(RunUntilReachable(target)) << "tab " << tab;
    Tap(CenterOf(target));
    EXPECT_EQ(shop->SelectingTab(), target);
    EXPECT_EQ(up(), tab == 0 ? "s" : "b") << "after tapping tab " << tab;
  }
  shop->Close();
  Frames(30);
  Tap(CenterOf(Child<engine::RectTransform>(play, "ShopButton")));
  ASSERT_TRUE(RunUntil([] { return IsOpen("ShopGUIB"); }, 60));
  EXPECT_EQ(up(), "s") << "opened again, the shop is back on its skins";
}

// The chase camera never enters a pickup: a booster point left between the rider and the
// camera holds the camera out of its volume (its model lies inside).
TEST_F(FirstPlay, TheCameraStaysOutOfPickups) {
  IntoPlay();
  engine::Camera* cam = engine::Camera::main();
  Biker* rider = GameplayManagerB::Ins()->Player();
  const engine::Vector3 riderAt = rider->transform()->position();
  const engine::Vector3 camAt = cam->transform()->position();
  auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Level/Pickups/BoosterPoint");
  ASSERT_NE(prefab, nullptr);
  // Its box centre where the camera sits now.
  engine::GameObject* pickup = engine::Instantiate(*prefab, camAt - engine::Vector3(0, 1, 0), engine::Quaternion::identity());
  auto* box = pickup->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  Frames(60);
  const engine::Vector3 local = pickup->transform()->InverseTransformPoint(cam->transform()->position()) - box->center();
  const engine::Vector3 half = box->size() * 0.5f;
  EXPECT_TRUE(std::abs(local.x) > half.x || std::abs(local.y) > half.y || std::abs(local.z) > half.z)
      << "the camera is inside the pickup";
  EXPECT_LT((cam->transform()->position() - riderAt).magnitude(), (camAt - riderAt).magnitude())
      << "the camera came in front of the pickup";
}

}  // namespace
}  // namespace game
