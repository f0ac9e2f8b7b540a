// The sound manager: decibel values, settings, pooled players, throttles, music, 3D effects,
// settings controls and the vibration gate.
#include <gtest/gtest.h>

#include "engine/core/Resources.h"

#include <filesystem>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/services/Haptics.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/audio/AudioSettingSlider.h"
#include "orvextension/audio/OrvAudioSettings.h"
#include "orvextension/audio/SettingToggle.h"
#include "orvextension/audio/Vibrator.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/engine/storage/StorageTestSupport.h"

using namespace engine;
using namespace OrvExtension::Audio;
using Type = AudioMixerGroupType;

namespace {
// Exercises the audio manager, its pooled players, the stored volume settings and the controls
// bound to them. A test changes a setting or asks for a sound, steps engine frames of 1/60 s, then
// reads the outcome from the mixer, from a player's source or from the store. PlayerPrefs is
// pointed at a fresh settings file for each test, so stored values start out missing and defaults
// show. Time-based checks depend on the number of frames run, so adding a frame can change which
// side of a limit a check falls on.
struct SoundTest : ::testing::Test {
  std::filesystem::path file;
  SettingsStore store;
  // Declared after the store, so it is destroyed before it. TearDown has by then already detached
  // PlayerPrefs and closed the file.
  Engine engine;
  AudioManager* manager = nullptr;

  void SetUp() override {
    file = engine::test::FreshTestPath("orv-sound", ".db");
    ASSERT_TRUE(store.Open(file));
    PlayerPrefs::Use(&store);
    // Other tests in this binary point the resources at their fixtures.
    engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
    // The table is static and would carry defaults from one test into the next, where an unset
    // volume is expected to read 1.
    OrvAudioSettings::defaultVolums.clear();
    engine.AddSystem(std::make_unique<AudioSystem>());
  }
  void TearDown() override {
    // Detached before the store closes, so that no later read or write goes through PlayerPrefs to
    // a closed store.
    PlayerPrefs::Use(nullptr);
    store.Close();
    // The -wal and -shm names are the side files SQLite keeps beside a database in write-ahead
    // mode. remove returns false for a file that does not exist, so missing ones do no harm.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  }
  AudioManager* MakeManager(float music = 1.0f, float sfx = 1.0f) {
    GameObject* go = GameObject::Create("Audio");
    go->SetActive(false);  // fields first, as a scene load fills them before OnEnable
    manager = go->AddComponent<AudioManager>();
    manager->defaultBGMusicVolume = music;
    manager->defaultSfxVolume = sfx;
    go->SetActive(true);
    return manager;
  }
  float Db(const char* parameter) {
    // 999 is far from every level the tests expect, so a failed read cannot pass for a real one.
    float db = 999;
    EXPECT_TRUE(manager->mainMixer()->GetFloat(parameter, db)) << parameter;
    return db;
  }
  // The true argument includes inactive children. Idle players are switched off, and without them
  // a count could not tell a reused player from a newly made one.
  std::vector<AudioItem*> Items() { return manager->gameObject()->GetComponentsInChildren<AudioItem>(true); }
};
}  // namespace

TEST(AudioUltilitiesTest, DecibelsAndNames) {
  struct Case {
    float volume, db;
  };
  // The level is 20 * log10(volume): 0.5 gives -6.0206 and 0.1 gives -20. Volume 0 would give
  // minus infinity, so it is held at -120.
  for (Case c : {Case{1.0f, 0.0f}, Case{0.0f, -120.0f}, Case{0.5f, -6.0206f}, Case{0.1f, -20.0f}})
    EXPECT_NEAR(AudioUltilities::GetDbValue(c.volume), c.db, 1e-3f) << c.volume;
  EXPECT_STREQ(AudioUltilities::GetMixerGroupName(Type::BgMusic), "BgMusic");
  // The mixer spells this group Sfx, while the settings keys use the enumeration's SFX. The two
  // spellings must not be swapped, or lookups in the mixer or the store miss.
  EXPECT_STREQ(AudioUltilities::GetMixerGroupName(Type::SFX), "Sfx");
  EXPECT_STREQ(AudioUltilities::GetVolumnParamName(Type::Master), "MasterVolume");
  // Values past the last group answer as the effects group.
  EXPECT_STREQ(AudioUltilities::GetMixerGroupName(static_cast<Type>(7)), "Sfx");
  EXPECT_STREQ(AudioUltilities::GetVolumnParamName(static_cast<Type>(7)), "SfxVolume");
}

TEST_F(SoundTest, SettingsLiveUnderTheGroupsEnumerationNames) {
  EXPECT_TRUE(OrvAudioSettings::IsOn(Type::SFX));
  EXPECT_FLOAT_EQ(OrvAudioSettings::GetVolumn(Type::BgMusic), 1.0f);
  OrvAudioSettings::SetDefault(Type::BgMusic, 0.4f);
  EXPECT_FLOAT_EQ(OrvAudioSettings::GetVolumn(Type::BgMusic), 0.4f);
  // Only one default was set explicitly, yet the table has three entries, so the calls above also
  // fill in the other groups.
  EXPECT_EQ(OrvAudioSettings::defaultVolums.size(), 3u);
  OrvAudioSettings::SetVolumn(Type::SFX, 0.3f);
  EXPECT_FLOAT_EQ(store.GetFloat("audio_volumn_SFX", -1), 0.3f);
  OrvAudioSettings::Toggle(Type::SFX);
  // The -1 fallback tells a key that was never written from a stored 0.
  EXPECT_EQ(store.GetInt("is_audio_on_SFX", -1), 0);
  EXPECT_FLOAT_EQ(OrvAudioSettings::GetVolumn(Type::SFX), 0.0f);  // off reads 0 ...
  OrvAudioSettings::Toggle(Type::SFX);
  EXPECT_FLOAT_EQ(OrvAudioSettings::GetVolumn(Type::SFX), 0.3f);  // ... and the volume was kept
}

TEST_F(SoundTest, MixerFollowsTheSettings) {
  // Switched off before the manager exists, so the mixer can only be silent below if the manager
  // applies stored settings when it becomes active.
  OrvAudioSettings::SetOn(Type::BgMusic, false);
  MakeManager(0.5f, 1.0f);
  EXPECT_NEAR(Db("MasterVolume"), 0.0f, 1e-3f);
  EXPECT_NEAR(Db("BgMusicVolume"), -120.0f, 1e-3f);  // off: silent
  EXPECT_NEAR(Db("SfxVolume"), 0.0f, 1e-3f);
  OrvAudioSettings::SetOn(Type::BgMusic, true);
  EXPECT_NEAR(Db("BgMusicVolume"), -6.0206f, 1e-3f);  // back to the default of 0.5
  OrvAudioSettings::SetVolumn(Type::SFX, 0.0f);
  EXPECT_NEAR(Db("SfxVolume"), -120.0f, 1e-3f);  // on at volume 0: -120, not minus infinity
  // Takes a linear volume and converts it itself: 0.1 arrives in the mixer as -20 dB.
  manager->SetMixerVolume("MasterVolume", 0.1f);
  EXPECT_NEAR(Db("MasterVolume"), -20.0f, 1e-3f);
  // Disabled, the manager stops following; enabled again it follows once.
  manager->gameObject()->SetActive(false);
  OrvAudioSettings::SetVolumn(Type::SFX, 1.0f);
  EXPECT_NEAR(Db("SfxVolume"), -120.0f, 1e-3f);
  manager->gameObject()->SetActive(true);
  EXPECT_NEAR(Db("SfxVolume"), 0.0f, 1e-3f);
}

TEST_F(SoundTest, OneShotsReturnTheirPlayerAfterTheClipInRealTime) {
  MakeManager();
  auto clip = audiotest::Tone(0.2f);
  Time::SetTimeScale(0);  // one-shots end while the game is paused
  manager->PlaySFX(clip);
  std::vector<AudioItem*> items = Items();
  ASSERT_EQ(items.size(), 1u);
  AudioItem* item = items[0];
  EXPECT_TRUE(item->gameObject()->activeSelf());
  EXPECT_EQ(item->Source()->outputAudioMixerGroup(), manager->GetMixerGroup(Type::SFX));
  engine.RunFrames(2);
  EXPECT_TRUE(item->IsPlaying());
  engine.RunFrames(15);  // 0.283 s: the clip is over, the 0.1 s margin is not
  EXPECT_EQ(manager->UnusedCount(), 0u);
  // 19 frames make 0.317 s, past the 0.2 s clip plus the 0.1 s margin, so the player is now back
  // in the pool and its object is off.
  engine.RunFrames(2);
  EXPECT_EQ(manager->UnusedCount(), 1u);
  EXPECT_FALSE(item->gameObject()->activeSelf());
  Time::SetTimeScale(1);

  // Two at once need two players; afterwards both are reused, none is made.
  manager->PlaySFX({clip, clip});
  // One idle player was waiting. The pair takes it and makes a single new one.
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_EQ(manager->UnusedCount(), 0u);
  // 20 frames are 0.333 s, again just past the 0.3 s that a play holds its player.
  engine.RunFrames(20);
  EXPECT_EQ(manager->UnusedCount(), 2u);
  manager->PlaySFX(clip);
  EXPECT_EQ(Items().size(), 2u);
}

TEST_F(SoundTest, ARecycledPlayerComesBackAtVolumeOneAndUnpaused) {
  MakeManager();
  AudioItem* loop = manager->PlaySound(audiotest::Tone(0.5f), Type::SFX, true);
  ASSERT_NE(loop, nullptr);
  engine.Frame();
  // An immediate pause also drops the volume to 0, so returning the player has to undo both the
  // pause and the volume.
  loop->PauseImmedietely();
  EXPECT_TRUE(loop->Source()->isPaused());
  EXPECT_FLOAT_EQ(loop->Source()->volume(), 0.0f);
  loop->Recyle();
  loop->Recyle();  // a second return must not queue it twice
  EXPECT_EQ(manager->UnusedCount(), 1u);
  EXPECT_FLOAT_EQ(loop->Source()->volume(), 1.0f);
  EXPECT_FALSE(loop->Source()->isPaused());
  EXPECT_FALSE(loop->gameObject()->activeSelf());
  // The same player last ran as a looping effect. Its loop flag must be set anew for every play,
  // or this sound would never end.
  AudioItem* again = manager->PlaySound(audiotest::Tone(0.1f), Type::BgMusic, false);
  EXPECT_EQ(again, loop);
  EXPECT_FALSE(again->Source()->loop());
  // A null clip yields no player, so callers that may pass one must check the result.
  EXPECT_EQ(manager->PlaySound(nullptr, Type::SFX, false), nullptr);
}

TEST_F(SoundTest, PlayDelaySFXPlaysOncePerWindow) {
  MakeManager();
  // A play holds its player for 0.2 s of clip plus the 0.1 s margin, about 18 frames. That is
  // shorter than the 25-frame window, which is why one player is enough for all four starts.
  auto clip = audiotest::Tone(0.2f);
  // Called every frame for 100 frames with a 0.41 s window (25 frames): plays at frames 0, 25,
  // 50 and 75. Each play ends before the next, so starts show as a player going busy.
  int starts = 0;
  bool wasBusy = false;
  for (int frame = 0; frame < 100; ++frame) {
    manager->PlayDelaySFX(clip, 0.41f);
    bool busy = false;
    for (AudioItem* item : Items()) busy = busy || item->gameObject()->activeSelf();
    // Counts only the change from idle to busy, so a play that lasts many frames counts once.
    if (busy && !wasBusy) ++starts;
    wasBusy = busy;
    engine.Frame();
  }
  EXPECT_EQ(starts, 4);
  EXPECT_EQ(Items().size(), 1u);
  ASSERT_NE(manager->FindSoundPlayer(clip), nullptr);
  EXPECT_FLOAT_EQ(manager->FindSoundPlayer(clip)->delayTime, 0.41f);
}

// A call compares the elapsed time with the window left by the previous call and only then stores
// its own. A request for 0.1 s made after 0.2 s is therefore still judged against 5 s and refused,
// while the same request at 0.4 s is judged against 0.1 s and plays.
TEST_F(SoundTest, PlayDelaySFXUsesTheOldWindowForTheCallThatChangesIt) {
  MakeManager();
  auto clip = audiotest::Tone(0.05f);
  auto other = audiotest::Tone(0.05f);
  manager->PlayDelaySFX(clip, 5.0f);  // first call: plays, window becomes 5 s
  // This pointer is read again after later calls for the same clip, so those calls must update the
  // entry in place.
  const SoundPlayer* throttle = manager->FindSoundPlayer(clip);
  ASSERT_NE(throttle, nullptr);
  float first = throttle->lastTimePlaySound;
  engine.RunFrames(12);               // 0.2 s
  manager->PlayDelaySFX(clip, 0.1f);  // still inside 5 s: no play, window becomes 0.1 s
  EXPECT_EQ(throttle->lastTimePlaySound, first);
  engine.RunFrames(12);
  manager->PlayDelaySFX(clip, 0.1f);  // 0.4 s after the play: past the new window
  EXPECT_GT(throttle->lastTimePlaySound, first);
  // Throttles are per clip.
  manager->PlayDelaySFX(other, 1.0f);
  EXPECT_NE(manager->FindSoundPlayer(other), manager->FindSoundPlayer(clip));
  manager->PlayDelaySFX(nullptr, 1.0f);  // nothing, no crash
}

TEST_F(SoundTest, ChangeBGMusicKeepsTheSameTrackUnlessOverridden) {
  MakeManager();
  auto music = audiotest::Tone(2.0f);
  manager->ChangeBGMusic(music, false);
  AudioItem* bg = manager->bgAudioItem();
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->Source()->loop());
  EXPECT_EQ(bg->Source()->outputAudioMixerGroup(), manager->GetMixerGroup(Type::BgMusic));
  // 30 frames move the track to about 0.5 s; the check against 0.4 leaves room for buffering.
  engine.RunFrames(30);
  float position = bg->Source()->time();
  EXPECT_GT(position, 0.4f);
  manager->ChangeBGMusic(music, false);
  engine.Frame();
  EXPECT_GT(bg->Source()->time(), position);  // same track: it keeps going
  manager->ChangeBGMusic(music, true);
  EXPECT_LT(bg->Source()->time(), 0.05f);  // overridden: from the start
  auto next = audiotest::Tone(1.0f);
  manager->ChangeBGMusic(next, false);
  EXPECT_EQ(manager->bgAudioItem(), bg);  // one music player for every track
  EXPECT_EQ(bg->Source()->clip(), next);

  // Ten frames bring the new track to about 0.17 s. The position check after the replay then
  // proves a restart, since merely unpausing would leave it there.
  engine.RunFrames(10);
  manager->PauseBGMusic();
  EXPECT_TRUE(bg->Source()->isPaused());
  manager->ReplayBGMusic();
  EXPECT_FALSE(bg->Source()->isPaused());
  EXPECT_LT(bg->Source()->time(), 0.05f);
  EXPECT_FLOAT_EQ(bg->Source()->volume(), 1.0f);
}

TEST_F(SoundTest, Play3DSFXPlacesASpatialSoundAndReturnsIt2D) {
  MakeManager();
  manager->Play3DSFX(audiotest::Tone(0.1f), Vector3(3, 0, 4), 25.0f, AudioRolloffMode::Linear);
  ASSERT_EQ(Items().size(), 1u);
  AudioItem* item = Items()[0];
  EXPECT_EQ(item->transform()->position(), Vector3(3, 0, 4));
  EXPECT_FLOAT_EQ(item->Source()->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(item->Source()->minDistance(), 0.0f);
  EXPECT_FLOAT_EQ(item->Source()->maxDistance(), 25.0f);
  EXPECT_EQ(item->Source()->rolloffMode(), AudioRolloffMode::Linear);
  // 14 frames are 0.233 s, past the 0.1 s clip plus the 0.1 s margin.
  engine.RunFrames(14);
  EXPECT_EQ(manager->UnusedCount(), 1u);
  // The blend is cleared on return. A player left at 1 would make the next plain sound fade with
  // distance from wherever this one was placed.
  EXPECT_FLOAT_EQ(item->Source()->spatialBlend(), 0.0f);
  manager->PlaySFX(audiotest::Tone(0.1f));  // the reused player is a plain 2D one again
  EXPECT_FLOAT_EQ(item->Source()->spatialBlend(), 0.0f);
}

TEST_F(SoundTest, FadesRunInRealTimeAndPauseAtTheEnd) {
  MakeManager();
  AudioItem* item = manager->PlaySound(audiotest::Tone(1.0f), Type::SFX, true);
  Time::SetTimeScale(0);
  item->PauseSmoothy(10.0f);
  // At time scale 0 a fade driven by scaled time would stay at volume 1. Three frames, 0.05 s of
  // real time, must land it partway.
  engine.RunFrames(3);
  float midway = item->Source()->volume();
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  // The source pauses only once the fade is done; pausing at its start would cut the sound off and
  // the fade would not be heard.
  EXPECT_FALSE(item->Source()->isPaused());
  engine.RunFrames(60);
  EXPECT_TRUE(item->Source()->isPaused());
  EXPECT_FALSE(item->IsFading());
  item->UnpauseSmoothy(10.0f);
  engine.RunFrames(3);
  EXPECT_TRUE(item->Source()->isPaused());  // the fade runs while still paused
  EXPECT_GT(item->Source()->volume(), 0.0f);
  item->UnpauseImmedietely();  // stops the fade at once
  EXPECT_FALSE(item->IsFading());
  EXPECT_FLOAT_EQ(item->Source()->volume(), 1.0f);
  EXPECT_FALSE(item->Source()->isPaused());
  Time::SetTimeScale(1);
}

TEST_F(SoundTest, AMissingMixerFileFallsBackToTheDefaultGroups) {
  GameObject* go = GameObject::Create("Audio");
  // Built by hand instead of with MakeManager, because the mixer path has to be set before the
  // object becomes active and the mixer is loaded.
  go->SetActive(false);
  manager = go->AddComponent<AudioManager>();
  LogCapture capture;
  manager->mainMixerPath = "Audio/NoSuchMixer";
  go->SetActive(true);
  EXPECT_TRUE(capture.Contains("NoSuchMixer", LogLevel::Warning));
  ASSERT_NE(manager->GetMixerGroup(Type::SFX), nullptr);
  // The fallback group answers to the same name as the one in the mixer file, so code that looks
  // at group names works with either.
  EXPECT_EQ(manager->GetMixerGroup(Type::SFX)->name(), "Sfx");
}

TEST_F(SoundTest, TheShippedMixerAndPlayerTemplateLoad) {
  MakeManager();
  EXPECT_EQ(manager->mainMixer()->name(), "MainMixer");
  for (Type t : {Type::Master, Type::BgMusic, Type::SFX})
    EXPECT_EQ(manager->GetMixerGroup(t)->volumeParameter(), AudioUltilities::GetVolumnParamName(t));
  // Assigned after activation but before the first sound. The pool is still empty, so the player
  // made for that sound has to come from this template.
  manager->audioItemTemplate = Resources::Load<Prefab>("Audio/AudioItem");
  ASSERT_NE(manager->audioItemTemplate, nullptr);
  LogCapture capture;
  manager->PlaySFX(audiotest::Tone(0.1f));
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->transform()->parent(), manager->transform());
  EXPECT_FALSE(capture.Contains("AudioSource", LogLevel::Warning));  // the template carries its source
}

TEST_F(SoundTest, SliderShowsZeroWhileOffWithoutLosingTheVolume) {
  OrvAudioSettings::SetVolumn(Type::BgMusic, 0.7f);
  OrvAudioSettings::SetOn(Type::BgMusic, false);
  GameObject* go = GameObject::Create("MusicSlider");
  go->SetActive(false);
  go->AddComponent<RectTransform>();
  Slider* slider = go->AddComponent<Slider>();
  auto* control = go->AddComponent<AudioSettingSlider>();
  control->mixerType = Type::BgMusic;
  control->slider = slider;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  // Showing 0 must not run the slider's change handling. If it did, the store would now hold 0 and
  // the player's 0.7 would be lost.
  EXPECT_FLOAT_EQ(store.GetFloat("audio_volumn_BgMusic", -1), 0.7f);
  OrvAudioSettings::SetOn(Type::BgMusic, true);
  // The control reads the setting when it is enabled, so it is switched off and on to show the new
  // state.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.7f);
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(store.GetFloat("audio_volumn_BgMusic", -1), 0.25f);
}

TEST_F(SoundTest, VibrationFollowsThePlayersSetting) {
  std::vector<float> impacts;
  // Stands in for the device and keeps only the first strength value of each impact, which is
  // enough to compare soft with medium.
  Haptics::SetOutput([&](float low, float, int) {
    impacts.push_back(low);
    return true;
  });
  Vibrator::SoftVibrate();
  Vibrator::MediumVibrate();
  ASSERT_EQ(impacts.size(), 2u);
  EXPECT_LT(impacts[0], impacts[1]);  // soft is the lighter one
  OrvExtension::PlayerDatas::SetCanVibrate(false);
  Vibrator::SoftVibrate();
  Vibrator::MediumVibrate();
  EXPECT_EQ(impacts.size(), 2u);
  EXPECT_TRUE(Vibrator::Vibrate(HapticTypes::MediumImpact, nullptr));  // the direct call ignores the setting
  // The output lambda refers to the local impacts vector, so it has to be taken out before the
  // test returns.
  Haptics::SetOutput(nullptr);
}

TEST_F(SoundTest, SettingTogglesShowTheStoredStateAndStoreClicks) {
  OrvAudioSettings::SetOn(Type::SFX, false);
  int changes = 0;
  auto id = OrvAudioSettings::OnChangeAudioState.Add([&](Type) { ++changes; });
  GameObject* go = GameObject::Create("SfxToggle");
  go->SetActive(false);
  auto* button = go->AddComponent<OrvExtension::GUI::ToggleButton>();
  auto* audio = go->AddComponent<AudioToggle>();
  audio->mixerType = Type::SFX;
  go->SetActive(true);
  EXPECT_FALSE(button->IsActive());
  EXPECT_EQ(changes, 0);  // showing the state raises nothing
  button->OnClick();
  EXPECT_TRUE(OrvAudioSettings::IsOn(Type::SFX));
  EXPECT_EQ(changes, 1);
  // The event is static and the handler refers to a local counter, so it must be removed before
  // that counter goes out of scope.
  OrvAudioSettings::OnChangeAudioState.Remove(id);

  GameObject* vib = GameObject::Create("VibrateToggle");
  auto* vibButton = vib->AddComponent<OrvExtension::GUI::ToggleButton>();
  vib->AddComponent<VibrateToggler>();
  EXPECT_TRUE(vibButton->IsActive());  // default: vibration allowed
  vibButton->OnClick();
  EXPECT_FALSE(OrvExtension::PlayerDatas::CanVibrate());
  // The click is stored as well as announced; the -1 fallback would show if nothing had been
  // written.
  EXPECT_EQ(store.GetInt("can_vibrate", -1), 0);
}

TEST_F(SoundTest, TheShippedManagerTemplatePlaysTheGeneratedClick) {
  if (!Resources::Load<AudioClip>("Sounds/ui_click")) GTEST_SKIP() << "generated sounds not built (target 'sounds')";
  auto tmpl = Resources::Load<Prefab>("Audio/AudioManager");
  ASSERT_NE(tmpl, nullptr);
  manager = Instantiate<AudioManager>(*tmpl);
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->buttonClickAudio, nullptr);
  EXPECT_EQ(manager->buttonClickAudio->resourcePath(), "Sounds/ui_click");
  manager->PlayButtonClickSFX();
  ASSERT_EQ(Items().size(), 1u);
  engine.Frame();
  EXPECT_TRUE(Items()[0]->IsPlaying());
  EXPECT_EQ(Items()[0]->Source()->outputAudioMixerGroup()->name(), "Sfx");
  // Each clip is loaded by its path, and the name is added to the message so that a failure tells
  // which one did not load.
  for (const char* name : {"checkpoint", "coin", "glass_break", "spring", "super_jump", "hard_land", "death",
                           "pedal_loop", "music_meadow", "music_canyon", "music_glacier", "music_skyline"})
    EXPECT_NE(Resources::Load<AudioClip>(std::string("Sounds/") + name), nullptr) << name;
}
