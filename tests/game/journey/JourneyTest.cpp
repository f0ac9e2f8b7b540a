// A player's journeys through the shipped game, from a fresh data folder, headless: the
// loading screen, the name screen, the tutorial, riding with the stick, dying, reviving and
// skipping for rewarded ads, the stage clear screen, the shop and the settings, and a restart
// of the process that keeps it all. Fingers only: taps where buttons are on screen, a finger
// on the stick, typed text.
//
// Each journey runs in processes of its own (this test binary run again with the journey's
// phase in BP_JOURNEY_PHASE), so that a restart is a real new process and nothing the game
// sets up stays behind in the other tests. With BP_SHOT_DIR set, under a display, the same
// journeys run in a window and write a picture at each step:
//   BP_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/game/game_tests --gtest_filter='Journey*'   (one command line)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/appstart/LoadingGUI.h"
#include "game/data/DataManagerB.h"
#include "game/level/Traps.h"
#include "game/level/pickups/GetPointB.h"
#include "game/rider/BikeModel.h"
#include "game/rider/BikerGraphic.h"
#include "game/screens/BoosterButtonB.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/GiftGUIB.h"
#include "game/screens/HudReadouts.h"
#include "game/screens/NameGUI.h"
#include "game/screens/PlayGUIB.h"
#include "game/screens/RipGUIB.h"
#include "game/screens/SettingGUIB.h"
#include "game/screens/ShopGUIB.h"
#include "game/screens/ShopItemB.h"
#include "game/screens/TabB.h"
#include "game/world/CheckPointB.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/gui/GetPointBar.h"
#include "tests/game/journey/JourneyPlayer.h"

namespace game::journey {
namespace {

constexpr const char* kPhase = "BP_JOURNEY_PHASE";
constexpr const char* kDir = "BP_JOURNEY_DIR";

// The phase this process plays, or "" in the test run that starts the phases.
std::string CurrentPhase() {
  const char* phase = std::getenv(kPhase);
  return phase ? phase : "";
}

// Plays `phase` of the current test in a new process of this binary; its failures become
// this test's, with the end of its output.
void PlayPhase(const std::string& phase, const std::string& dir) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  const std::string cmd = std::string(kPhase) + "=" + phase + " " + kDir + "=" + dir + " /proc/" +
                          std::to_string(getpid()) + "/exe --gtest_filter=" + filter + " 2>&1";
  std::string output;
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                      output.find("[  PASSED  ] 1 test") != std::string::npos;
  EXPECT_TRUE(passed) << "phase '" << phase << "' of the journey failed:\n"
                      << (output.size() > 12000 ? output.substr(output.size() - 12000) : output);
}

std::string FreshDir(const std::string& name) {
  const std::string dir = ::testing::TempDir() + "journey-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  return dir;
}

// What a phase shares: the player, the console kept quiet (warnings and errors are shown when
// a check fails), and the screens' parts a finger goes for.
struct QuietConsole {
  QuietConsole() { engine::Log::SetConsoleEnabled(false); }
};

class Phase {
 public:
  Phase() : player(std::getenv(kDir)) {}
  ~Phase() {
    if (!::testing::Test::HasFailure()) return;
    // What the game said that a player would not see: its warnings and errors.
    for (const engine::LogLine& line : log.Lines())
      if (line.level >= engine::LogLevel::Warning || line.text.find("Ad Manager") != std::string::npos) std::fprintf(stderr, "game: %s\n", line.text.c_str());
  }

  QuietConsole quiet;
  engine::LogCapture log;
  JourneyPlayer player;

  // Waits for the play screen to stand open with nothing over it.
  PlayGUIB* PlayScreen(float seconds = 30) {
    player.WaitFor([&] { return player.OpenScreen<PlayGUIB>() != nullptr; }, seconds, "the play screen");
    return player.OpenScreen<PlayGUIB>();
  }
  GameObject* JumpButton() {
    PlayGUIB* play = player.Screen<PlayGUIB>();
    return play ? FindNamed(play->gameObject(), "JumpButton") : nullptr;
  }
  // Rides the course lines until `done` holds; false after `seconds`.
  bool RideUntil(const std::function<bool()>& done, float seconds, const std::string& what) {
    const float until = JourneyPlayer::Now() + seconds;
    while (!done()) {
      if (JourneyPlayer::Now() > until) {
        ADD_FAILURE() << "rode " << seconds << " s without " << what << RiderState();
        player.Shot("ride_failed");
        return false;
      }
      if (!player.RideAlongCourse(JumpButton())) player.Frame();
    }
    // A player lifts the steering finger to deal with what comes up.
    player.ReleaseStick();
    return true;
  }
  // Steers straight at `target` until `done` holds, pushing only while slower than `maxSpeed`.
  bool SteerAt(const Vector3& target, const std::function<bool()>& done, float seconds, const std::string& what,
               float maxSpeed = 1e9f) {
    const float until = JourneyPlayer::Now() + seconds;
    player.ForgetCourse();
    if (!player.StickHeld() && !player.PressStick()) return false;
    while (!done()) {
      if (JourneyPlayer::Now() > until) {
        ADD_FAILURE() << "steered " << seconds << " s without " << what << RiderState();
        return false;
      }
      Biker* rider = JourneyPlayer::Rider();
      const bool fastEnough = rider && rider->CurrentSpeed() > maxSpeed;
      player.Push(fastEnough ? Vector2(0, 0) : JourneyPlayer::PushTowards(target));
      player.Frame();
    }
    player.ReleaseStick();
    return true;
  }
  static std::string RiderState() {
    Biker* r = JourneyPlayer::Rider();
    if (!r) return " (no rider)";
    const Vector3 p = r->transform()->position();
    return engine::Str(" (rider at ", p.x, ", ", p.y, ", ", p.z, ", alive ", r->IsAlive(), ", stages unlocked ",
                       DataManagerB::StageUnlockedCount(), ")");
  }
  // Taps `button` for a rewarded ad and watches it to its end. An ad that is not ready yet
  // (still loading, or none to fill it) shows nothing: the player taps again a little later.
  template <class Target>
  void TapForRewardedAd(Target* button, const std::string& what, const std::string& shot) {
    for (int attempt = 0; attempt < 6; ++attempt) {
      ASSERT_TRUE(player.Tap(button, what));
      const float until = JourneyPlayer::Now() + 1.0f;
      while (!player.AdShown() && JourneyPlayer::Now() < until) player.Frame();
      if (player.AdShown()) return WatchRewardedAd(shot);
      player.Wait(2.0f);
    }
    ADD_FAILURE() << "no rewarded ad came for " << what;
  }
  // Taps the close button of the rewarded ad once it has paid, with a picture of it first.
  void WatchRewardedAd(const std::string& shot) {
    player.SetHandleAds(false);
    ASSERT_TRUE(player.WaitFor([&] { return player.AdShown() != nullptr; }, 5, "the rewarded ad"));
    EXPECT_EQ(player.AdShown()->format, engine::AdFormat::Rewarded);
    ASSERT_TRUE(player.WaitFor([&] { return player.Ads()->RewardRemaining() <= 0 && player.Ads()->CanClose(); }, 30,
                               "the reward"));
    auto* overlay = GameObject::FindObjectOfType<API::Ads::LocalAdOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->CountdownText(), "Reward earned");
    player.Shot(shot);
    player.Tap(FindNamed(overlay->gameObject(), "Close"), "the rewarded ad's close button");
    EXPECT_EQ(player.AdShown(), nullptr);
    player.SetHandleAds(true);
  }
  // The next armed trap ahead of the rider along the road.
  static TrapB* TrapAhead() {
    Biker* rider = JourneyPlayer::Rider();
    TrapB* best = nullptr;
    float bestZ = 1e9f;
    for (TrapB* trap : GameObject::FindObjectsOfType<TrapB>()) {
      const float z = trap->transform()->position().z;
      if (z > rider->transform()->position().z + 3 && z < bestZ) {
        bestZ = z;
        best = trap;
      }
    }
    return best;
  }
  static bool Unlocked(const std::string& stage) {
    return engine::PlayerPrefs::GetInt("FEATURE_UNLOCKED_" + stage, 0) == 1;
  }
  static std::string BikeShown() {
    Biker* rider = JourneyPlayer::Rider();
    BikeModel* bike = rider && rider->Graphic() ? rider->Graphic()->Bike() : nullptr;
    return bike ? bike->gameObject()->name() : "";
  }
  static float MusicDb() {
    float db = 0;
    auto* audio = OrvExtension::Audio::AudioManager::Ins();
    if (!audio || !audio->mainMixer() || !audio->mainMixer()->GetFloat("BgMusicVolume", db)) return 99;
    return db;
  }
  static ShopItemB* ShopItem(ShopGUIB* shop, const std::string& id) {
    for (const auto& ref : shop->shopItemManager->UsingItems())
      if (ShopItemB* item = ref.get(); item && item->HoldingData() && item->HoldingData()->ID == id) return item;
    return nullptr;
  }
};

constexpr const char* kName = "Juniper";

// --- Journey 1: a first play through to the shop and the settings, then a restart.

void FirstPlay() {
  Phase j;
  JourneyPlayer& p = j.player;
  ASSERT_TRUE(p.Started());

  // Loading: the bar, the app-open ad over it (closed once its countdown allows), then the
  // name screen, since no name is stored.
  p.SetHandleAds(false);
  p.Frame();
  auto* loading = p.OpenScreen<API::LoadingGUI>();
  ASSERT_NE(loading, nullptr) << "the game opens on the loading screen";
  p.Wait(1.0f);
  EXPECT_GT(loading->Fill(), 0.0f);
  EXPECT_LT(loading->Fill(), 1.0f);
  p.Shot("01_loading");
  ASSERT_TRUE(p.WaitFor([&] { return p.AdShown() || p.OpenScreen<NameGUI>(); }, 15, "the app-open ad or the name"));
  if (p.AdShown()) {
    EXPECT_EQ(p.AdShown()->format, engine::AdFormat::AppOpen);
    p.Shot("02_app_open_ad");
  }
  p.SetHandleAds(true);
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<NameGUI>() != nullptr; }, 20, "the name screen"));
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<API::LoadingGUI>(); }, 2, "the loading screen to fade out"));

  // The name: the suggested one is cleared and a name typed in its place.
  NameGUI* naming = p.OpenScreen<NameGUI>();
  engine::InputField* field = naming->nameField.get();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text().rfind("Player", 0), 0u) << field->text();
  p.Shot("03_name");
  ASSERT_TRUE(p.Tap(field, "the name field"));
  EXPECT_TRUE(field->isFocused());
  for (size_t i = 0, n = field->text().size(); i < n; ++i) p.PressKey(engine::KeyCode::Backspace);
  p.Type(kName);
  EXPECT_EQ(field->text(), kName);
  p.Shot("04_name_typed");
  ASSERT_TRUE(p.Tap(naming->confirmButton.get(), "the name screen's confirm button"));
  PlayGUIB* play = j.PlayScreen(5);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(DataManagerB::UserName(), kName);
  Biker* rider = JourneyPlayer::Rider();
  EXPECT_TRUE(rider->IsActivated());
  EXPECT_EQ(rider->nameText->text(), kName);

  // The tutorial of a first start: the help panel over the play screen, the hand over the
  // stick. The panel goes for good when closed; the hand when the rider first moves.
  GameObject* help = FindNamed(play->gameObject(), "HelpPanel");
  GameObject* hand = FindNamed(play->gameObject(), "MovingHand");
  ASSERT_TRUE(help && hand);
  EXPECT_TRUE(help->activeInHierarchy());
  EXPECT_TRUE(hand->activeInHierarchy());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShowTutorial", 0), 0);
  p.Shot("05_tutorial");
  ASSERT_TRUE(p.Tap(FindNamed(help, "CloseButton"), "the help panel's close button"));
  EXPECT_FALSE(help->activeInHierarchy());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShowTutorial", 0), 1);
  EXPECT_TRUE(hand->activeInHierarchy()) << "the hand stays until the rider moves";
  ASSERT_TRUE(p.PressStick());
  p.Push({0, 0.9f});
  p.Frame();
  EXPECT_FALSE(hand->activeInHierarchy());
  EXPECT_GT(rider->CurrentSpeed(), 0.0f);
  p.Shot("06_first_push");

  // The first stage, ridden with the stick (and the jump button over its gap) to its end,
  // where the second stage's checkpoint opens the stage clear screen.
  bool shotRiding = false;
  ASSERT_TRUE(j.RideUntil(
      [&] {
        if (!shotRiding && rider->transform()->position().z > 20) {
          shotRiding = true;
          p.Shot("07_riding");
        }
        return p.OpenScreen<ClearStageGUIB>() != nullptr;
      },
      60, "the stage clear screen"));
  EXPECT_TRUE(j.Unlocked("stage_meadow_1"));
  EXPECT_TRUE(j.Unlocked("stage_meadow_2"));
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 2);

  // The stage clear screen pays what it shows as it is left.
  ClearStageGUIB* clear = p.OpenScreen<ClearStageGUIB>();
  EXPECT_EQ(clear->coinText->text(), "+100");
  EXPECT_EQ(DataManagerB::Coin(), 0);
  p.Wait(1.0f);
  p.Shot("08_stage_clear");
  ASSERT_TRUE(p.Tap(clear->nextButton.get(), "the stage clear screen's next button"));
  int flying = 0;
  ASSERT_TRUE(p.WaitFor(
      [&] {
        flying = std::max(flying, static_cast<int>(GameObject::FindObjectsOfType<OrvExtension::UI::JumpIcon>().size()));
        return !p.OpenScreen<ClearStageGUIB>() && p.OpenScreen<PlayGUIB>() && DataManagerB::Coin() == 100;
      },
      20, "the reward and the play screen"));
  EXPECT_GT(flying, 0) << "the coins fly into the coin bar";
  auto* bar = GameObject::FindObjectOfType<CoinBarB>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->coinText->text(), "100");
  p.Wait(0.4f);
  p.Shot("09_coins");

  // Into a trap of the second stage: the death screen offers replay and revive.
  TrapB* trap = Phase::TrapAhead();
  ASSERT_NE(trap, nullptr) << "the second stage has a trap";
  ASSERT_TRUE(j.SteerAt(trap->transform()->position(), [&] { return !rider->IsAlive(); }, 30, "running into the trap"));
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<RipGUIB>() != nullptr; }, 3, "the death screen"));
  RipGUIB* rip = p.OpenScreen<RipGUIB>();
  EXPECT_TRUE(rip->reviveButton->gameObject()->activeSelf());
  EXPECT_TRUE(rip->replayButton->gameObject()->activeSelf());
  EXPECT_FALSE(rip->skipButton->gameObject()->activeSelf());
  p.Wait(0.5f);
  p.Shot("10_death");

  // Revive for a watched rewarded ad: alive where he fell, under a shield.
  const Vector3 diedAt = rider->transform()->position();
  j.TapForRewardedAd(rip->reviveButton.get(), "the revive button", "11_rewarded_ad");
  ASSERT_TRUE(p.WaitFor([&] { return rider->IsAlive() && !p.OpenScreen<RipGUIB>(); }, 5, "the revive"));
  EXPECT_LT((rider->transform()->position() - diedAt).magnitude(), 1.5f);
  EXPECT_TRUE(rider->IsInvincible());
  p.Shot("12_revived");

  // On to the third checkpoint: the first bike is unlocked and offered for an ad; declined.
  ASSERT_TRUE(j.RideUntil([&] { return p.OpenScreen<GiftGUIB>() != nullptr; }, 60, "the bike offer"));
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 3);
  GiftGUIB* gift = p.OpenScreen<GiftGUIB>();
  EXPECT_EQ(gift->nameText->text(), "BMX");
  p.Wait(0.5f);
  p.Shot("13_bike_offer");
  ASSERT_TRUE(p.Tap(gift->closeButton.get(), "the offer's close button"));
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<GiftGUIB>() && !p.AdShown(); }, 15, "the offer to go"));
  EXPECT_TRUE(j.Unlocked("bike_bmx"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FEATURE_OWNED_bike_bmx", 0), 0);

  // The shop: the bike bought with the earned coins, then put on again after trying the old one.
  p.ReleaseStick();
  ASSERT_NE(j.PlayScreen(5), nullptr);
  ASSERT_TRUE(p.Tap(play->shopButton.get(), "the shop button"));
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<ShopGUIB>() != nullptr; }, 3, "the shop"));
  ShopGUIB* shop = p.OpenScreen<ShopGUIB>();
  ASSERT_EQ(shop->SpawnedTabs().size(), 2u);
  ASSERT_TRUE(p.Tap(shop->SpawnedTabs()[1].get(), "the bikes tab"));
  ShopItemB* bmx = Phase::ShopItem(shop, "bike_bmx");
  ShopItemB* classic = Phase::ShopItem(shop, "bike_classic");
  ASSERT_TRUE(bmx && classic);
  ASSERT_TRUE(p.Tap(bmx, "the BMX"));
  ASSERT_TRUE(p.Tap(bmx->buyButton.get(), "the BMX's buy button"));
  EXPECT_EQ(DataManagerB::Coin(), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FEATURE_OWNED_bike_bmx", 0), 1);
  EXPECT_TRUE(bmx->HoldingData()->IsUsing());
  p.Shot("14_shop_bought");
  ASSERT_TRUE(p.Tap(classic->equipButton.get(), "the Classic's equip button"));
  EXPECT_TRUE(classic->HoldingData()->IsUsing());
  EXPECT_EQ(Phase::BikeShown().find("Classic"), 0u) << Phase::BikeShown();
  ASSERT_TRUE(p.Tap(bmx->equipButton.get(), "the BMX's equip button"));
  EXPECT_TRUE(bmx->HoldingData()->IsUsing());
  EXPECT_EQ(Phase::BikeShown().find("BMX"), 0u) << Phase::BikeShown();
  p.Shot("15_shop_equipped");
  ASSERT_TRUE(p.Tap(FindNamed(shop->gameObject(), "CloseButton"), "the shop's close button"));

  // The settings: the music switched off.
  ASSERT_NE(j.PlayScreen(5), nullptr);
  ASSERT_TRUE(p.Tap(play->pauseButton.get(), "the settings button"));
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<SettingGUIB>() != nullptr; }, 3, "the settings"));
  SettingGUIB* settings = p.OpenScreen<SettingGUIB>();
  GameObject* music = FindNamed(settings->gameObject(), "MusicToggle");
  ASSERT_NE(music, nullptr);
  EXPECT_GT(Phase::MusicDb(), -30.0f) << "the music plays before it is switched off";
  ASSERT_TRUE(p.Tap(music, "the music switch"));
  EXPECT_EQ(FindNamed(music, "State")->GetComponent<engine::Text>()->text(), "OFF");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("is_audio_on_BgMusic", 1), 0);
  EXPECT_NEAR(Phase::MusicDb(), -120.0f, 0.01f);
  p.Shot("16_music_off");
  ASSERT_TRUE(p.Tap(FindNamed(settings->gameObject(), "CloseButton"), "the settings' close button"));
  ASSERT_NE(j.PlayScreen(5), nullptr);
}

void AfterRestart() {
  Phase j;
  JourneyPlayer& p = j.player;
  ASSERT_TRUE(p.Started());
  bool askedName = false;
  ASSERT_TRUE(p.WaitFor(
      [&] {
        askedName = askedName || p.OpenScreen<NameGUI>();
        return p.OpenScreen<PlayGUIB>() != nullptr;
      },
      30, "the play screen"));
  EXPECT_FALSE(askedName) << "the name was kept";
  PlayGUIB* play = p.OpenScreen<PlayGUIB>();
  Biker* rider = JourneyPlayer::Rider();
  EXPECT_EQ(DataManagerB::UserName(), kName);
  EXPECT_EQ(rider->nameText->text(), kName);
  // The unlocked stages: the world starts at the third stage, and the read-out says so.
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 3);
  for (const char* stage : {"stage_meadow_1", "stage_meadow_2", "stage_meadow_3"}) EXPECT_TRUE(Phase::Unlocked(stage));
  EXPECT_FALSE(Phase::Unlocked("stage_meadow_4"));
  auto* progress = FindNamed(play->gameObject(), "StageProgress");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(FindNamed(progress, "Label")->GetComponent<engine::Text>()->text().rfind("STAGE 3/", 0), 0u);
  CheckPointB* third = nullptr;
  for (CheckPointB* cp : GameObject::FindObjectsOfType<CheckPointB>())
    if (cp->StageData && cp->StageData->ID == "stage_meadow_3") third = cp;
  ASSERT_NE(third, nullptr);
  EXPECT_LT((rider->transform()->position() - third->StartPoint->position()).magnitude(), 1.0f);
  // The bike put on, and no tutorial again.
  EXPECT_EQ(Phase::BikeShown().find("BMX"), 0u) << Phase::BikeShown();
  EXPECT_FALSE(FindNamed(play->gameObject(), "HelpPanel")->activeInHierarchy());
  // The music stays off: silent in the mixer, and the switch says so.
  EXPECT_NEAR(Phase::MusicDb(), -120.0f, 0.01f);
  ASSERT_TRUE(p.Tap(play->pauseButton.get(), "the settings button"));
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<SettingGUIB>() != nullptr; }, 3, "the settings"));
  GameObject* music = FindNamed(p.OpenScreen<SettingGUIB>()->gameObject(), "MusicToggle");
  EXPECT_EQ(FindNamed(music, "State")->GetComponent<engine::Text>()->text(), "OFF");
  p.Wait(0.5f);
  p.Shot("17_after_restart");
}

TEST(Journey, FirstPlayToTheShopAndSettingsIsKeptAcrossARestart) {
  const std::string phase = CurrentPhase();
  if (phase == "first") return FirstPlay();
  if (phase == "restart") return AfterRestart();
  const std::string dir = FreshDir("first-play");
  PlayPhase("first", dir);
  if (HasFailure()) return;
  PlayPhase("restart", dir);
  std::filesystem::remove_all(dir);
}

// --- Journey 2: the death screen's skip and replay, and a jetpack taken for an ad on the way.

void SkipAndReplay() {
  Phase j;
  JourneyPlayer& p = j.player;
  ASSERT_TRUE(p.Started());
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<NameGUI>() != nullptr; }, 30, "the name screen"));
  ASSERT_TRUE(p.Tap(p.OpenScreen<NameGUI>()->confirmButton.get(), "the name screen's confirm button"));
  PlayGUIB* play = j.PlayScreen(5);
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(p.Tap(FindNamed(FindNamed(play->gameObject(), "HelpPanel"), "CloseButton"), "the help's close button"));
  Biker* rider = JourneyPlayer::Rider();

  // Off the side of the road: a fast fall brings the jetpack offer, taken for an ad.
  ASSERT_TRUE(j.RideUntil([&] { return rider->transform()->position().z > 8; }, 20, "the first metres"));
  const Vector3 edge = rider->transform()->position() + Vector3(12, 0, 2);
  ASSERT_TRUE(j.SteerAt(edge, [&] { return p.OpenScreen<GiftGUIB>() != nullptr; }, 20, "the jetpack offer"));
  GiftGUIB* gift = p.OpenScreen<GiftGUIB>();
  EXPECT_EQ(gift->nameText->text(), "Jetpack");
  p.Wait(0.5f);
  p.Shot("21_jetpack_offer");
  j.TapForRewardedAd(gift->getButton.get(), "the offer's get button", "22_jetpack_ad");
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<GiftGUIB>(); }, 5, "the offer to close"));
  EXPECT_TRUE(rider->IsFlying()) << "the watched ad gave the jetpack";
  EXPECT_TRUE(play->flyGroup->activeInHierarchy());
  EXPECT_FALSE(play->normalGroup->activeInHierarchy());
  p.Wait(1.0f);
  p.Shot("23_flying");

  // The jetpack runs out over the void: dead ground below, so the death screen offers a skip.
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<RipGUIB>() != nullptr; }, 40, "the death screen"));
  RipGUIB* rip = p.OpenScreen<RipGUIB>();
  EXPECT_TRUE(rip->skipButton->gameObject()->activeSelf());
  EXPECT_FALSE(rip->reviveButton->gameObject()->activeSelf());
  EXPECT_TRUE(rip->replayButton->gameObject()->activeSelf());
  EXPECT_FALSE(play->flyGroup->activeInHierarchy()) << "the jetpack's time is over";
  p.Wait(0.5f);
  p.Shot("24_death_skip");
  j.TapForRewardedAd(rip->skipButton.get(), "the skip button", "25_skip_ad");
  // Skipped: alive at the second stage's start; its checkpoint, just ahead, is the second
  // unlock.
  ASSERT_TRUE(p.WaitFor([&] { return rider->IsAlive() && !p.OpenScreen<RipGUIB>(); }, 5, "the skip"));
  CheckPointB* second = nullptr;
  for (CheckPointB* cp : GameObject::FindObjectsOfType<CheckPointB>())
    if (cp->StageData && cp->StageData->ID == "stage_meadow_2") second = cp;
  ASSERT_NE(second, nullptr);
  EXPECT_LT((rider->transform()->position() - second->StartPoint->position()).magnitude(), 1.0f) << Phase::RiderState();
  EXPECT_FALSE(Phase::Unlocked("stage_meadow_2"));
  p.Wait(0.5f);
  p.Shot("26_skipped");
  ASSERT_TRUE(j.RideUntil([&] { return p.OpenScreen<ClearStageGUIB>() != nullptr; }, 10, "the stage clear screen"));
  EXPECT_TRUE(Phase::Unlocked("stage_meadow_2"));
  ASSERT_TRUE(p.Tap(p.OpenScreen<ClearStageGUIB>()->nextButton.get(), "the next button"));
  ASSERT_NE(j.PlayScreen(20), nullptr);

  // Into a trap, then replay: back alive at the start of the last unlocked stage.
  TrapB* trap = Phase::TrapAhead();
  ASSERT_NE(trap, nullptr);
  ASSERT_TRUE(j.SteerAt(trap->transform()->position(), [&] { return !rider->IsAlive(); }, 30, "running into the trap"));
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<RipGUIB>() != nullptr; }, 3, "the death screen"));
  rip = p.OpenScreen<RipGUIB>();
  EXPECT_TRUE(rip->reviveButton->gameObject()->activeSelf());
  EXPECT_FALSE(rip->skipButton->gameObject()->activeSelf());
  ASSERT_TRUE(p.Tap(rip->replayButton.get(), "the replay button"));
  ASSERT_TRUE(p.WaitFor([&] { return rider->IsAlive() && !p.OpenScreen<RipGUIB>() && !p.AdShown(); }, 15, "the replay"));
  EXPECT_LT((rider->transform()->position() - second->StartPoint->position()).magnitude(), 1.0f);
  EXPECT_FALSE(rider->IsInvincible()) << "a replay gives no shield";
  ASSERT_NE(j.PlayScreen(5), nullptr);
  p.Shot("27_replayed");
}

TEST(Journey, TheDeathScreenSkipsAndReplays) {
  if (CurrentPhase() == "first") return SkipAndReplay();
  const std::string dir = FreshDir("skip-replay");
  PlayPhase("first", dir);
  std::filesystem::remove_all(dir);
}


// --- Journey 3: every rewarded ad of the game, each watched to its end, grants what it
// offered: a booster button, the stage clear screen's skin, a skin pickup, a
// booster pickup, the next bike's offer and the shop's item. A booster button paid with
// coins takes no ad. The player comes back to the second world's first stages with a name.

void Seed() {
  engine::DataFolder::Set(std::getenv(kDir));
  engine::PlayerPrefs::SetString("user_name", kName);
  engine::PlayerPrefs::SetInt("ShowTutorial", 1);
  for (const char* stage : {"stage_meadow_1", "stage_meadow_2", "stage_meadow_3"})
    engine::PlayerPrefs::SetInt(std::string("FEATURE_UNLOCKED_") + stage, 1);
  // The next unlock is the fourth (a stage clear screen), the one after it moves the first
  // bike to its unlock; the first skin is one step from its unlock.
  engine::PlayerPrefs::SetInt("stage_unlocked_count", 3);
  engine::PlayerPrefs::SetInt("get_skin_progress_skin_racer", 1);
  engine::PlayerPrefs::SetInt("get_skin_progress_bike_bmx", 1);
  engine::PlayerPrefs::SetInt("FEATURE_UNLOCKED_skin_astro", 1);
}

template <class T>
T* Ahead(float minZ) {
  T* best = nullptr;
  for (T* c : GameObject::FindObjectsOfType<T>()) {
    const float z = c->transform()->position().z;
    if (z > minZ && (!best || z < best->transform()->position().z)) best = c;
  }
  return best;
}

void EveryReward() {
  Phase j;
  JourneyPlayer& p = j.player;
  ASSERT_TRUE(p.Started());
  PlayGUIB* play = j.PlayScreen(30);
  ASSERT_NE(play, nullptr);
  Biker* rider = JourneyPlayer::Rider();
  auto owned = [](const std::string& id) { return engine::PlayerPrefs::GetInt("FEATURE_OWNED_" + id, 0) == 1; };
  auto using_ = [](const std::string& list, const std::string& id) {
    return engine::PlayerPrefs::GetString("using_item_" + list, "") == id;
  };

  // The shop's unlocked skin, owned for an ad.
  ASSERT_TRUE(p.Tap(play->shopButton.get(), "the shop button"));
  ASSERT_TRUE(p.WaitFor([&] { return p.OpenScreen<ShopGUIB>() != nullptr; }, 3, "the shop"));
  ShopItemB* astro = Phase::ShopItem(p.OpenScreen<ShopGUIB>(), "skin_astro");
  ASSERT_NE(astro, nullptr);
  j.TapForRewardedAd(astro->watchButton.get(), "the Astro's watch button", "31_shop_ad");
  EXPECT_TRUE(owned("skin_astro"));
  EXPECT_TRUE(using_("list_skins", "skin_astro"));
  ASSERT_TRUE(p.Tap(FindNamed(p.OpenScreen<ShopGUIB>()->gameObject(), "CloseButton"), "the shop's close button"));
  ASSERT_NE(j.PlayScreen(5), nullptr);

  // A booster button with too few coins plays an ad; watched, the booster runs.
  BoosterButtonB* highJump = nullptr;
  for (BoosterButtonB* b : play->gameObject()->GetComponentsInChildren<BoosterButtonB>())
    if (b->booster && b->booster->ID == "booster_high_jump") highJump = b;
  ASSERT_NE(highJump, nullptr);
  EXPECT_EQ(DataManagerB::Coin(), 0);
  j.TapForRewardedAd(highJump->rewardButton.get(), "the high jump button", "32_booster_button_ad");
  ASSERT_TRUE(p.WaitFor([&] { return rider->HighJumpOn(); }, 3, "the high jump"));
  EXPECT_TRUE(highJump->IsUse());

  // The stage clear screen's unlocked skin, taken for an ad: owned and worn.
  ASSERT_TRUE(j.RideUntil([&] { return p.OpenScreen<ClearStageGUIB>() != nullptr; }, 60, "the stage clear screen"));
  ClearStageGUIB* clear = p.OpenScreen<ClearStageGUIB>();
  ASSERT_TRUE(clear->getSkinButton->gameObject()->activeInHierarchy());
  j.TapForRewardedAd(clear->getSkinButton.get(), "the get skin button", "33_clear_skin_ad");
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<ClearStageGUIB>(); }, 5, "the stage clear screen to close"));
  EXPECT_TRUE(owned("skin_racer"));
  EXPECT_TRUE(using_("list_skins", "skin_racer"));
  ASSERT_TRUE(p.WaitFor([&] { return DataManagerB::Coin() == ClearStageGUIB::coinReward; }, 5, "the stage's coins"));

  // The high jump again, now paid with coins: no ad.
  ASSERT_TRUE(p.WaitFor([&] { return !highJump->IsUse(); }, 15, "the high jump to end"));
  const int coins = DataManagerB::Coin();
  ASSERT_GE(coins, highJump->booster->Price);
  p.ReleaseStick();
  ASSERT_TRUE(p.Tap(highJump->rewardButton.get(), "the high jump button"));
  EXPECT_EQ(p.AdShown(), nullptr);
  EXPECT_EQ(DataManagerB::Coin(), coins - highJump->booster->Price);
  EXPECT_TRUE(rider->HighJumpOn());


  // A skin pickup on the road, taken for an ad.
  auto* skinPoint = Ahead<GetSkinPointB>(rider->transform()->position().z);
  ASSERT_NE(skinPoint, nullptr);
  ASSERT_TRUE(j.RideUntil([&] { return p.OpenScreen<GiftGUIB>() != nullptr; }, 40, "the skin pickup's offer"));
  j.TapForRewardedAd(p.OpenScreen<GiftGUIB>()->getButton.get(), "the offer's get button", "34_skin_pickup_ad");
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<GiftGUIB>(); }, 5, "the offer to close"));
  EXPECT_TRUE(owned(skinPoint->shopData->ID));
  EXPECT_TRUE(using_("list_skins", skinPoint->shopData->ID));

  // The next checkpoint unlocks the first bike and offers it: taken for an ad.
  ASSERT_TRUE(j.RideUntil([&] { return p.OpenScreen<GiftGUIB>() != nullptr; }, 60, "the bike offer"));
  EXPECT_EQ(p.OpenScreen<GiftGUIB>()->nameText->text(), "BMX");
  j.TapForRewardedAd(p.OpenScreen<GiftGUIB>()->getButton.get(), "the offer's get button", "35_bike_offer_ad");
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<GiftGUIB>(); }, 5, "the offer to close"));
  EXPECT_TRUE(owned("bike_bmx"));
  EXPECT_TRUE(using_("list_bikes", "bike_bmx"));

  // A booster pickup, taken for an ad.
  auto* boosterPoint = Ahead<GetBoosterPointB>(rider->transform()->position().z);
  ASSERT_NE(boosterPoint, nullptr);
  ASSERT_EQ(boosterPoint->booster->ID, "booster_double_jump");
  ASSERT_TRUE(j.RideUntil([&] { return p.OpenScreen<GiftGUIB>() != nullptr; }, 40, "the booster pickup's offer"));
  j.TapForRewardedAd(p.OpenScreen<GiftGUIB>()->getButton.get(), "the offer's get button", "36_booster_pickup_ad");
  ASSERT_TRUE(p.WaitFor([&] { return !p.OpenScreen<GiftGUIB>(); }, 5, "the offer to close"));
  EXPECT_TRUE(rider->DoubleJumpOn());

}

TEST(Journey, EveryRewardedAdGrantsWhatItOffered) {
  if (CurrentPhase() == "first") {
    Seed();
    return EveryReward();
  }
  const std::string dir = FreshDir("rewards");
  PlayPhase("first", dir);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::journey
