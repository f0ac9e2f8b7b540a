// The world-loading, name, settings, rating and new-land screens, opened from their templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/screens/LoadWorldGUIB.h"
#include "game/screens/NameGUI.h"
#include "game/screens/NewLandGUIB.h"
#include "game/screens/SelectLevelItem.h"
#include "game/screens/SettingGUIB.h"
#include "game/world/WorldManager.h"
#include "orvextension/GameExtensions.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/audio/OrvAudioSettings.h"
#include "orvextension/gui/RateGUI.h"
#include "tests/game/screens/MenuScreensFixture.h"

namespace menu_screens_test {

using game::DataManagerB;
using OrvExtension::GUI::RateGUI;

using WorldLoadingScreenTest = MenuScreensFixture;

// Opens the loading, name, settings, rating and new-land screens, drives them by events, buttons
// and sliders, and checks both what they show and what they store. Stored values are set before a
// screen opens, since it shows them on opening, and listeners are added before the action they
// count. Checks made straight after a press cover what must happen at once; those after a run of
// frames cover animations and delays. The settings test also replaces the engine, to show that
// stored sound settings reach the mixer on the next start. The last test builds its own engine and
// tries the level list's pieces without a template.
TEST_F(WorldLoadingScreenTest, ShowsWholePercentRoundingHalvesToEven) {
  auto* screen = OpenScreen<game::LoadWorldGUIB>();
  ASSERT_NE(screen, nullptr);
  engine::Text* label = screen->loadingPercent.get();
  EXPECT_EQ(label->text(), "LOADING: 0%");
  struct Case {
    float progress;
    const char* shown;
  };
  // 0.125 and 0.375 are exact as floats, so 12.5 and 37.5 are true ties: they go to the even 12
  // and 38, where rounding halves up would show 13 for the first. 50.4 is no tie and goes down.
  for (const Case& c : {Case{0.125f, "LOADING: 12%"}, Case{0.375f, "LOADING: 38%"}, Case{0.504f, "LOADING: 50%"},
                        Case{1.0f, "LOADING: 100%"}}) {
    // The progress comes through the static event, not a call on the screen, and the label must
    // change with no frame run.
    game::WorldManager::OnUpdateLoadingProgress.Invoke(c.progress);
    EXPECT_EQ(label->text(), c.shown) << c.progress;
    // The bar's target keeps the unrounded progress; only the label is rounded.
    EXPECT_EQ(screen->targetFillAmout, c.progress);
  }
}

TEST_F(WorldLoadingScreenTest, BarClosesAShareOfTheGapEachFrameAndRestartsAtZero) {
  auto* screen = OpenScreen<game::LoadWorldGUIB>();
  ASSERT_NE(screen, nullptr);
  engine::Image* bar = screen->progressImage.get();
  // The step below is worked out from this speed, so a template with another speed stops here.
  ASSERT_EQ(screen->updateSpeed, 5.0f);
  screen->UpdateLoadPercent(1.0f);
  const float step = 5.0f / 60.0f;  // about 8 % of the gap per frame at 60 frames per second
  Frames(1);
  // From 0, the first frame closes 5/60 of the whole gap, to about 0.083.
  EXPECT_NEAR(bar->fillAmount(), step, 1e-4);
  Frames(1);
  // The second frame takes the same share of what is left: 0.083 + 0.917 * 0.083, about 0.160.
  EXPECT_NEAR(bar->fillAmount(), step + (1 - step) * step, 1e-4);
  // After 122 frames in all the remaining gap is (11/12)^122, far below 0.01. The bar nears its
  // target but is not expected to equal it.
  Frames(120);
  EXPECT_GT(bar->fillAmount(), 0.99f);

  // Opening must empty the bar and its target, or the next load would start from a full bar.
  screen->Open();
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_EQ(screen->targetFillAmout, 0.0f);
}

using NameScreenTest = MenuScreensFixture;

TEST_F(NameScreenTest, SuggestsANumberedNameOrShowsTheStoredOne) {
  auto* screen = OpenScreen<game::NameGUI>();
  ASSERT_NE(screen, nullptr);
  const std::string suggested = screen->nameField->text();
  // "Player" takes 6 of the 11 characters and leaves 5 for a number of at most 3 digits, so it is
  // padded with something stoi skips, such as zeros: 00042 reads as 42.
  ASSERT_EQ(suggested.size(), 11u) << suggested;
  EXPECT_EQ(suggested.substr(0, 6), "Player") << suggested;
  const int number = std::stoi(suggested.substr(6));
  EXPECT_GE(number, 1) << suggested;
  EXPECT_LE(number, 999) << suggested;
  EXPECT_EQ(DataManagerB::UserName(), "") << "a suggestion is not stored";

  DataManagerB::SetUserName("Zed");
  // Opening again fills the field anew, and a stored name wins over a suggestion.
  screen->Open();
  EXPECT_EQ(screen->nameField->text(), "Zed");
}

TEST_F(NameScreenTest, ConfirmStoresANonEmptyNameAndCloses) {
  auto* screen = OpenScreen<game::NameGUI>();
  ASSERT_NE(screen, nullptr);
  std::vector<std::string> announced;
  // Collects each announced name; the compare with "Ace" alone further down shows that the refused
  // name and the random one were not announced.
  DataManagerB::OnUpdateUserName.Add(screen, [&announced](const std::string& name) { announced.push_back(name); });
  int closed = 0;
  screen->OnClose([&closed] { ++closed; });
  Frames(30);

  // The field opens with a suggestion in it, so it has to be emptied to try the refusal.
  screen->nameField->SetText("");
  screen->confirmButton->Press();
  EXPECT_TRUE(screen->gameObject()->activeSelf()) << "an empty name is refused";
  EXPECT_EQ(closed, 0);

  // The random button only fills the field; nothing is stored until the name is confirmed.
  screen->randomButton->Press();
  const auto& names = DataManagerB::Ins()->NameDatas()->Names;
  EXPECT_NE(std::find(names.begin(), names.end(), screen->nameField->text()), names.end());

  screen->nameField->SetText("Ace");
  screen->confirmButton->Press();
  EXPECT_EQ(DataManagerB::UserName(), "Ace");
  EXPECT_EQ(announced, std::vector<std::string>{"Ace"});
  // The callback has run by the end of the press, while the screen is checked as hidden only after
  // the frames.
  EXPECT_EQ(closed, 1);
  Frames(30);
  EXPECT_FALSE(screen->gameObject()->activeSelf());
}

using SettingsScreenTest = MenuScreensFixture;

TEST_F(SettingsScreenTest, SlidersShowAndStoreTheCameraOptions) {
  // Both values are set before the listeners are added, so these writes are not counted as
  // changes.
  DataManagerB::SetFOVSeting(0.3f);
  DataManagerB::SetSensitiveSeting(0.7f);
  int fovChanges = 0;
  // Starts outside the values used here, so a listener that never ran cannot pass.
  float sensitivity = -1;
  DataManagerB::OnChangeFOV.Add(gui, [&fovChanges](float) { ++fovChanges; });
  DataManagerB::OnChangeSensitive.Add(gui, [&sensitivity](float v) { sensitivity = v; });
  auto* screen = OpenScreen<game::SettingGUIB>();
  ASSERT_NE(screen, nullptr);
  auto* fov = Child<engine::Slider>(screen, "Dim/Card/FovSlider");
  auto* sensitive = Child<engine::Slider>(screen, "Dim/Card/SensitiveSlider");
  EXPECT_FLOAT_EQ(fov->value(), 0.3f);
  EXPECT_FLOAT_EQ(sensitive->value(), 0.7f);
  EXPECT_EQ(fovChanges, 0) << "showing the stored values stores nothing";

  // Setting the value from code takes the same path as a change by the player: it stores the
  // option and announces it once.
  fov->SetValue(0.8f);
  sensitive->SetValue(0.25f);
  EXPECT_FLOAT_EQ(DataManagerB::FOVSeting(), 0.8f);
  EXPECT_FLOAT_EQ(DataManagerB::SensitiveSeting(), 0.25f);
  EXPECT_EQ(fovChanges, 1);
  EXPECT_FLOAT_EQ(sensitivity, 0.25f);
}

TEST_F(SettingsScreenTest, PausesWhileOpenAndItsButtonsRestoreOrRestart) {
  auto* screen = OpenScreen<game::SettingGUIB>();
  ASSERT_NE(screen, nullptr);
  auto* pause = OrvExtension::OrvEManager::Ins();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // Pauses are counted, so each opening must be matched by one closing; a second count on an open
  // popup would leave the game stopped after it closes.
  EXPECT_EQ(pause->NumPaused(), 1);
  screen->Open();
  EXPECT_EQ(pause->NumPaused(), 1) << "opening an open popup takes no second count";
  Frames(30);

  screen->restorePurchaseButton->Press();
  EXPECT_EQ(restores, 1);

  Child<engine::Button>(screen, "Dim/Card/CloseButton")->Press();
  // The pause ends with the press itself, before the closing has run and the screen is hidden.
  EXPECT_EQ(pause->NumPaused(), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Frames(30);
  EXPECT_FALSE(screen->gameObject()->activeSelf());

  screen = OpenScreen<game::SettingGUIB>();
  Frames(30);
  // Starts before the press, so that it catches the manager's error if the restart screen has no
  // template.
  engine::LogCapture log;
  screen->restartGameButton->Press();
  Frames(30);
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  // The restart screen is another screen's template; without it the manager says so.
  auto* restart = Child<OrvExtension::GUI::BaseGUI>(gui, game::SettingGUIB::kRestartScreen);
  // The expected result depends on the template: with it the restart screen must be open, without
  // it an error must name it.
  if (engine::Resources::Exists("GUI/RestartGameGUIB")) {
    ASSERT_NE(restart, nullptr);
    EXPECT_TRUE(restart->gameObject()->activeSelf());
  } else {
    EXPECT_TRUE(log.Contains("RestartGameGUIB", engine::LogLevel::Error));
  }
}

// The sound and vibration switches of the shipped settings screen: each shows the stored
// state, stores every change at once, and the next start applies the stored music volume.
TEST_F(SettingsScreenTest, SoundAndVibrationSwitchesStoreTheirStateForTheNextStart) {
  using OrvExtension::Audio::AudioMixerGroupType;
  using OrvExtension::Audio::OrvAudioSettings;
  auto* screen = OpenScreen<game::SettingGUIB>();
  ASSERT_NE(screen, nullptr);
  Frames(30);
  // Pairs a switch with a way to read its stored state. The state is a function because it is read
  // both before and after the press.
  struct Switch {
    const char* path;
    std::function<bool()> stored;
    const char* icon;  // shown while on; "<icon>Off" while off
  };
  const std::vector<Switch> switches = {
      {"Dim/Card/MusicToggle", [] { return OrvAudioSettings::IsOn(AudioMixerGroupType::BgMusic); }, "Music"},
      {"Dim/Card/SoundToggle", [] { return OrvAudioSettings::IsOn(AudioMixerGroupType::SFX); }, "Sound"},
      {"Dim/Card/VibrationToggle", [] { return OrvExtension::PlayerDatas::CanVibrate(); }, "Vibration"}};
  auto iconSprite = [](const std::string& name) { return engine::Resources::Load<engine::Sprite>("Pictures/Icons/" + name); };
  for (const Switch& sw : switches) {
    SCOPED_TRACE(sw.path);
    auto* button = Child<engine::Button>(screen, sw.path);
    auto* state = Child<engine::Text>(screen, std::string(sw.path) + "/State");
    auto* icon = Child<engine::Image>(screen, std::string(sw.path) + "/Icon");
    // Stops the whole test on a missing part, since the three are used unchecked below.
    ASSERT_TRUE(button && state && icon);
    EXPECT_EQ(state->text(), "ON");
    EXPECT_EQ(icon->sprite(), iconSprite(sw.icon));
    EXPECT_TRUE(sw.stored());
    button->Press();
    EXPECT_EQ(state->text(), "OFF");
    EXPECT_EQ(icon->sprite(), iconSprite(std::string(sw.icon) + "Off"));
    EXPECT_FALSE(sw.stored());
  }
  // The default of 1 means that a 0 can only come from a stored value.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("is_audio_on_BgMusic", 1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("is_audio_on_SFX", 1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("can_vibrate", 1), 0);
  // A switched-off group's slider drops to 0 on the open screen, and its volume is kept.
  EXPECT_FLOAT_EQ(Child<engine::Slider>(screen, "Dim/Card/MusicSlider")->value(), 0.0f);
  EXPECT_FLOAT_EQ(Child<engine::Slider>(screen, "Dim/Card/SoundSlider")->value(), 0.0f);
  // Switching a group off must not write 0 over its volume. A key never written counts as full
  // volume here.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("audio_volumn_SFX", 1), 1.0f);
  // Only the sound goes back on; music and vibration stay off for the checks on reopening and on
  // the next start.
  Child<engine::Button>(screen, "Dim/Card/SoundToggle")->Press();

  auto* music = Child<engine::Slider>(screen, "Dim/Card/MusicSlider");
  auto* sound = Child<engine::Slider>(screen, "Dim/Card/SoundSlider");
  ASSERT_TRUE(music && sound);
  EXPECT_FLOAT_EQ(sound->value(), 1.0f) << "switched on again, the slider shows the kept volume";
  sound->SetValue(0.4f);
  // The default of -1 shows that the slider's move was stored at once, with no closing of the
  // screen needed.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("audio_volumn_SFX", -1), 0.4f);
  EXPECT_TRUE(OrvAudioSettings::IsOn(AudioMixerGroupType::SFX));
  EXPECT_FLOAT_EQ(OrvAudioSettings::GetVolumn(AudioMixerGroupType::SFX), 0.4f);

  // Shown again: the switches as stored, the silent music's slider at 0.
  Child<engine::Button>(screen, "Dim/Card/CloseButton")->Press();
  Frames(30);
  screen = OpenScreen<game::SettingGUIB>();
  Frames(30);
  EXPECT_EQ(Child<engine::Text>(screen, "Dim/Card/MusicToggle/State")->text(), "OFF");
  EXPECT_EQ(Child<engine::Text>(screen, "Dim/Card/SoundToggle/State")->text(), "ON");
  EXPECT_EQ(Child<engine::Text>(screen, "Dim/Card/VibrationToggle/State")->text(), "OFF");
  // The slider pointers come from before the closing, so this relies on the screen being shown
  // again and not made anew.
  EXPECT_FLOAT_EQ(music->value(), 0.0f);
  EXPECT_FLOAT_EQ(sound->value(), 0.4f);

  // The next start: the sound manager sets the mixer from what is stored.
  eng.reset();
  // Stands for a restart of the game: the old engine is gone before this one is made, and the
  // screen and slider pointers above are not used again.
  eng = std::make_unique<engine::Engine>();
  auto* audio = engine::GameObject::Create("AudioManager")->AddComponent<OrvExtension::Audio::AudioManager>();
  float musicDb = 0, sfxDb = 0;
  // The level comes back through the second argument, and the result tells whether the mixer has
  // that parameter.
  ASSERT_TRUE(audio->mainMixer()->GetFloat("BgMusicVolume", musicDb));
  ASSERT_TRUE(audio->mainMixer()->GetFloat("SfxVolume", sfxDb));
  // A switched-off group is set to -120 dB, whatever its kept volume.
  EXPECT_NEAR(musicDb, -120.0f, 0.01f);
  // The stored volume is linear and the mixer works in decibels: 0.4 gives 20 * log10(0.4), about
  // -7.96 dB.
  EXPECT_NEAR(sfxDb, 20.0f * std::log10(0.4f), 0.01f);
}

// Records every rating reported while a test runs. The event is static and outlives the fixture,
// and the listener holds a pointer to the fixture, so it has to be removed before the fixture
// goes.
class RateScreenTest : public MenuScreensFixture {
 protected:
  void SetUp() override {
    MenuScreensFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    rateSub = RateGUI::OnRate.Add([this](int star) { rates.push_back(star); });
  }
  void TearDown() override {
    RateGUI::OnRate.Remove(rateSub);
    MenuScreensFixture::TearDown();
  }
  RateGUI* Open() {
    RateGUI* rate = OpenScreen<RateGUI>();
    if (rate) Frames(30);
    return rate;
  }
  // 1 for each lit star, 0 for each dark one.
  static std::string Lit(RateGUI* rate) {
    // A star counts as lit when it wears the screen's active sprite, so the result reads left to
    // right: three stars give "11100".
    std::string lit;
    for (const auto& star : rate->stars) lit += star->starImage->sprite() == rate->activeSprite ? '1' : '0';
    return lit;
  }
  // Stars are numbered from 1 and stored from 0, so star 3 presses stars[2]. The number must lie
  // between 1 and the count of stars.
  static void Tap(RateGUI* rate, int star) { rate->stars[static_cast<size_t>(star - 1)]->GetComponent<engine::Button>()->Press(); }

  std::vector<int> rates;
  engine::SubscriptionId rateSub = 0;
};

TEST_F(RateScreenTest, LowRatingReportsAtOnceClosesLaterAndLeavesTheAppUnrated) {
  RateGUI* rate = Open();
  ASSERT_NE(rate, nullptr);
  ASSERT_EQ(rate->stars.size(), 5u);
  EXPECT_EQ(Lit(rate), "00000");
  EXPECT_EQ(rate->stars[4]->star, 5);

  Tap(rate, 3);
  EXPECT_EQ(Lit(rate), "11100");
  // Reported with no frame run after the tap, so the report does not wait for the closing.
  EXPECT_EQ(rates, std::vector<int>{3});
  // Once a rating is given, further taps must neither relight the stars nor report again.
  Tap(rate, 5);  // before it closes
  EXPECT_EQ(Lit(rate), "11100");
  EXPECT_EQ(rates, std::vector<int>{3});

  engine::Time::SetTimeScale(0);  // the delay runs on real time
  Frames(24);                     // 0.4 s
  EXPECT_TRUE(rate->gameObject()->activeSelf());
  // 60 frames in all, 1 s, so the screen must close between 0.4 s and 1 s after the first tap.
  Frames(36);
  EXPECT_FALSE(rate->gameObject()->activeSelf());
  EXPECT_FALSE(OrvExtension::PlayerDatas::IsRatedApp());
}

TEST_F(RateScreenTest, GoodRatingMarksTheAppRatedAndCloseReportsZero) {
  RateGUI* rate = Open();
  ASSERT_NE(rate, nullptr);
  Tap(rate, 5);
  Frames(60);
  EXPECT_TRUE(OrvExtension::PlayerDatas::IsRatedApp()) << "the store page was opened";
  EXPECT_FALSE(rate->gameObject()->activeSelf());

  rate = Open();
  EXPECT_EQ(Lit(rate), "11111") << "the stars keep their last look";
  rate->closeButton->Press();
  // Closing by the button reports 0 even though 5 was given earlier. The outer parentheses keep
  // the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(rates, (std::vector<int>{5, 0}));
  Frames(30);
  EXPECT_FALSE(rate->gameObject()->activeSelf());
}

TEST_F(RateScreenTest, OpensOnlyOnTheFirstAndFifthChance) {
  // Routes the request for the rating screen to the manager under test; whether to ask at all is
  // left to RateApp.
  services.ui->rateScreen = [this] { gui->Open<RateGUI>(); };
  std::string opened;
  for (int chance = 1; chance <= 7; ++chance) {
    OrvExtension::GameExtensions::RateApp();
    Frames(30);
    // Null until the screen has been opened for the first time, hence the check on the next line.
    auto* rate = Child<RateGUI>(gui, "RateGUI");
    const bool open = rate && rate->gameObject()->activeSelf();
    opened += open ? '1' : '0';
    // Closed before the next chance, or the screen would still count as open there and hide a
    // chance that opened nothing.
    if (open) rate->closeButton->Press();
    Frames(30);
  }
  // One digit per chance: the first and the fifth of seven open it.
  EXPECT_EQ(opened, "1000100");
}

using NewLandScreenTest = MenuScreensFixture;

TEST_F(NewLandScreenTest, ShowsTheStageAndPaysOneCoinOnceShown) {
  auto* gameplay = engine::GameObject::Create("Gameplay")->AddComponent<game::GameplayManagerB>();
  // 125.7 s is 2 minutes and 5.7 seconds; the fraction is dropped, so the screen shows 02:05 and
  // not 02:06.
  gameplay->SetPlayTime(125.7f);
  DataManagerB::SetCoin(10);
  int flown = 0;
  // Adds up the coins announced, which shows that the one coin is both stored and sent flying, and
  // only once.
  DataManagerB::OnGetCoin.Add(gui, [&flown](int quantity) { flown += quantity; });
  auto* screen = OpenScreen<game::NewLandGUIB>();
  ASSERT_NE(screen, nullptr);
  auto stage = DataManagerB::Ins()->Worlds()->GetStage(0);
  screen->SetLand(stage);
  EXPECT_EQ(screen->nameText->text(), stage->Name);
  EXPECT_EQ(screen->timeText->text(), "Total time: 02:05");
  EXPECT_EQ(DataManagerB::Coin(), 10) << "paid when the show animation ends";
  Frames(60);
  EXPECT_EQ(DataManagerB::Coin(), 11);
  EXPECT_EQ(flown, 1);
}

TEST(LevelSelectionPieces, ItemShowsItsLevelAndRowKeepsItsSizeAndCountsEntries) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine eng;
  engine::GameObject* item = engine::GameObject::Create("Item");
  auto* view = item->AddComponent<game::SelectLevelItem>();
  // No template is loaded here, so the label is wired by hand before the data is set.
  view->levelText = engine::GameObject::Create("Level")->AddComponent<engine::Text>();
  view->SetData({7}, 0);
  EXPECT_EQ(view->levelText->text(), "7");

  engine::GameObject* row = engine::GameObject::Create("Row");
  // Kept inactive until its size is set, so the 300 by 120 is in place before the row component
  // first becomes active.
  row->SetActive(false);
  row->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 120});
  auto* levels = row->AddComponent<game::SelectLevelItemRow>();
  row->SetActive(true);
  EXPECT_EQ(levels->Size(), engine::Vector2(300, 120));
  engine::LogCapture log;
  // Three levels in one row; the count is checked through the log line.
  levels->SetData({{{1}, {2}, {3}}});
  EXPECT_TRUE(log.Contains("SelectLevelItemRow: 3 entries"));
  // The console switch is shared by the whole process, so it is turned back on. The checks above
  // are all EXPECTs, so a failed one still reaches this line.
  engine::Log::SetConsoleEnabled(true);
}

}  // namespace menu_screens_test
