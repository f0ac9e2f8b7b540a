/*
 * Checks playback position, playing state and gain of audio sources. Most tests use a headless
 * engine whose null backend advances sounds with the engine's frames, so running a number of
 * frames gives an exact position without a sound device. A test sets a clip, calls Play, runs
 * frames and reads the state. Changes to volume, mixer or distance are read after one more frame,
 * once the audio system has updated. The rolloff curve is a static function and is checked without
 * an engine.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "tests/engine/audio/AudioTestUtil.h"

using namespace engine;

namespace {

// A headless engine (1/60 s frames) with the audio system on the null backend.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    system = static_cast<AudioSystem*>(e.AddSystem(std::make_unique<AudioSystem>()));
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    // Nothing may start by itself, so that each test decides when its sound begins.
    source->SetPlayOnAwake(false);
  }
  // Frames of 1/60 s covering `seconds`.
  void Run(double seconds) { e.RunFrames(int(seconds * 60.0 + 0.5)); }

  // Owns both the system and the source, so the two pointers below are valid as long as it lives.
  Engine e;
  AudioSystem* system;
  AudioSource* source;
};

}  // namespace

TEST_F(AudioSourceTest, HeadlessHasNoDeviceAndSaysNothing) {
  LogCapture log;
  AudioSystem quiet;
  EXPECT_FALSE(quiet.HasDevice());
  EXPECT_EQ(quiet.DeviceName(), "null");
  EXPECT_TRUE(log.Lines().empty());
}

// The outcome depends on the machine. With a working device the test can only check that no
// fallback was logged, and then skips the rest.
TEST_F(AudioSourceTest, WindowWithoutDeviceFallsBackWithOneLogLine) {
  LogCapture log;
  AudioSystem windowed(AudioSystemConfig{.headless = false});
  if (windowed.HasDevice()) {
    EXPECT_EQ(log.Count("null device"), 0u);
    GTEST_SKIP() << "this machine has a sound device (" << windowed.DeviceName() << ")";
  }
  EXPECT_EQ(log.Count("null device"), 1u);
  EXPECT_TRUE(log.Contains("default device", LogLevel::Warning));
}

TEST_F(AudioSourceTest, OneShotClipEndsAfterItsLength) {
  source->SetClip(audiotest::Tone(0.5f));
  source->Play();
  Run(0.25);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  // 0.25 + 0.3 = 0.55 s, past the end of the 0.5 s clip. A finished source goes back to position
  // 0.
  Run(0.3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
  source->SetClip(audiotest::Tone(0.5f));
  source->SetLoop(true);
  source->Play();
  Run(1.25);  // two and a half times the clip
  EXPECT_TRUE(source->isPlaying());
  // 1.25 s is two full passes of 0.5 s and 0.25 s of the third.
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  source->SetLoop(false);  // the current pass finishes, then it stops
  Run(0.3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseKeepsThePosition) {
  source->SetClip(audiotest::Tone(1.0f));
  source->Play();
  Run(0.5);
  source->Pause();
  // Time goes on for a second while paused, and the position must not move with it.
  Run(1.0);
  // A paused source does not count as playing. What tells it from a stopped one is isPaused and
  // the position it keeps.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  source->UnPause();
  Run(0.25);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.75f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PositionFollowsRealTimeAndPitch) {
  source->SetClip(audiotest::Tone(2.0f));
  source->Play();
  Time::SetTimeScale(0);  // a paused game still hears its sounds go on
  Run(0.5);
  // The time scale is global, so it is put back before anything else runs.
  Time::SetTimeScale(1);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  source->SetPitch(2);
  // At double pitch 0.25 s of real time covers 0.5 s of the clip, from 0.5 to 1.0.
  Run(0.25);
  EXPECT_NEAR(source->time(), 1.0f, 1e-3f);
  source->SetTime(0.1f);
  source->SetPitch(1);
  Run(0.1);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
  source->SetClip(audiotest::Tone(2.0f));
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(audiotest::Tone(0.2f), 0.5f);
  source->PlayOneShot(audiotest::Tone(0.4f));
  source->PlayOneShot(nullptr);  // nothing
  Run(0.1);
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);  // one-shots leave the clip's position alone
  // Both one-shots are still sounding after 0.1 s, so Stop has to end them along with the clip.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  source->PlayOneShot(audiotest::Tone(0.3f));
  // The clip is stopped, so this is true because of the one-shot alone.
  EXPECT_TRUE(source->isPlaying());
  Run(0.2);
  EXPECT_TRUE(source->isPlaying());
  // 0.35 s in total, past the end of the 0.3 s one-shot.
  Run(0.15);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisabledSources) {
  GameObject* go = GameObject::Create("music");
  // Made inactive before the source is added, so that the clip can be set before playOnAwake takes
  // effect.
  go->SetActive(false);
  auto* music = go->AddComponent<AudioSource>();
  music->SetClip(audiotest::Tone(1.0f));
  {
    LogCapture log;
    music->Play();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(log.Contains("disabled source of 'music'", LogLevel::Warning));
  }
  go->SetActive(true);  // playOnAwake starts it when it becomes active
  EXPECT_TRUE(music->isPlaying());
  Run(0.2);
  // Deactivating stops the sound and rewinds it; it does not pause it.
  go->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.0f);
}

TEST_F(AudioSourceTest, GainFollowsVolumeMuteAndMixerGroup) {
  auto mixer = AudioMixer::CreateDefault();
  source->SetClip(audiotest::Tone(1.0f));
  source->SetOutputAudioMixerGroup(mixer->FindMatchingGroups("Sfx")[0]);
  source->SetVolume(0.5f);
  source->Play();
  // One frame, so that the audio system picks up the new settings before the gain is read.
  Run(1.0 / 60);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.5f);
  mixer->SetFloat("SfxVolume", -6);
  mixer->SetFloat("MasterVolume", -6);
  Run(1.0 / 60);
  // The source's own 0.5 times Sfx and Master at -6 dB each, about 0.126.
  EXPECT_NEAR(source->EffectiveGain(), 0.5f * 0.501f * 0.501f, 1e-3f);
  mixer->SetFloat("SfxVolume", -120);
  Run(1.0 / 60);
  EXPECT_EQ(source->EffectiveGain(), 0.0f);
  EXPECT_TRUE(source->isPlaying());  // a silenced group keeps its sounds running
  // The group is opened again so that the silence below can come only from the mute.
  mixer->SetFloat("SfxVolume", 0);
  source->SetMute(true);
  Run(1.0 / 60);
  EXPECT_EQ(source->EffectiveGain(), 0.0f);
}

// Linear falls as (max - distance) / (max - min): at 6 that is (10 - 6) / 8 = 0.5. Logarithmic is
// min / distance, so 2 / 8 = 0.25, with the distance held at max, which leaves 2 / 10 = 0.2 from
// there on. Nearer than min both stay at 1. With min 0 and max 20, a distance of 5 gives 15 / 20 =
// 0.75.
TEST(AudioRolloff, AttenuationAtDistances) {
  struct Case {
    AudioRolloffMode mode;
    float distance, gain;
  } cases[] = {
      // min 2, max 10
      {AudioRolloffMode::Linear, 0, 1},          {AudioRolloffMode::Linear, 2, 1},
      {AudioRolloffMode::Linear, 6, 0.5f},       {AudioRolloffMode::Linear, 10, 0},
      {AudioRolloffMode::Linear, 50, 0},         {AudioRolloffMode::Logarithmic, 1, 1},
      {AudioRolloffMode::Logarithmic, 4, 0.5f},  {AudioRolloffMode::Logarithmic, 8, 0.25f},
      {AudioRolloffMode::Logarithmic, 10, 0.2f}, {AudioRolloffMode::Logarithmic, 100, 0.2f},  // no fall past max
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AudioSource::RolloffGain(c.mode, 2, 10, c.distance), c.gain, 1e-5f)
        << (c.mode == AudioRolloffMode::Linear ? "linear" : "log") << " at " << c.distance;
  // Minimum distance 0 (placed effects): linear still falls from 1 at the source.
  EXPECT_NEAR(AudioSource::RolloffGain(AudioRolloffMode::Linear, 0, 20, 5), 0.75f, 1e-5f);
}

TEST_F(AudioSourceTest, ThreeDSoundsFollowTheListener) {
  GameObject* camera = GameObject::Create("camera");
  camera->AddComponent<AudioListener>();
  // The source stays at the origin, so the camera's x is the distance.
  camera->transform()->SetPosition({10, 0, 0});
  source->SetClip(audiotest::Tone(1.0f));
  source->SetLoop(true);
  source->SetRolloffMode(AudioRolloffMode::Linear);
  source->SetMinDistance(1);
  source->SetMaxDistance(11);
  source->Play();

  Run(1.0 / 60);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 1.0f);  // 2D: distance does nothing
  source->SetSpatialBlend(1);
  Run(1.0 / 60);
  // (11 - 10) / (11 - 1) = 0.1.
  EXPECT_NEAR(source->EffectiveGain(), 0.1f, 1e-4f);
  EXPECT_NEAR(system->ListenerPosition().x, 10.0f, 1e-5f);
  camera->transform()->SetPosition({6, 0, 0});  // the listener moves with its object
  Run(1.0 / 60);
  // At distance 6 the same formula gives 5 / 10 = 0.5.
  EXPECT_NEAR(source->EffectiveGain(), 0.5f, 1e-4f);
  source->SetSpatialBlend(0.5f);  // half way between 2D and 3D
  Run(1.0 / 60);
  // Halfway between the 2D gain of 1 and the 3D gain of 0.5.
  EXPECT_NEAR(source->EffectiveGain(), 0.75f, 1e-4f);
}
