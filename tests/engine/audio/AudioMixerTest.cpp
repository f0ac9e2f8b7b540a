/*
 * Checks the step from decibels to gain and the tree of mixer groups. A parameter is set by name
 * and changes the volume of its group, and a group's effective gain is its own gain times that of
 * each group above it. Trees come from CreateDefault or from JSON, and unknown names, bad JSON and
 * duplicates have to be refused.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"

using engine::AudioMixer;

TEST(AudioMixer, DecibelsMapToGain) {
  // Gain is 10^(dB / 20), so -20 gives 0.1. From -80 down it is exactly 0, and above +20 it stays
  // at 10, which is why 40 also gives 10.
  struct Case {
    float db;
    float gain;
  } cases[] = {{0, 1}, {-6, 0.501f}, {-20, 0.1f}, {-40, 0.01f}, {6, 1.995f},
               {-80, 0}, {-120, 0}, {-1000, 0}, {40, 10}};  // +20 dB is the ceiling
  for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, 0.001f) << c.db << " dB";
  // Just above the floor the gain is tiny, about 0.0001, but not yet silence.
  EXPECT_GT(AudioMixer::DbToGain(-79.9f), 0.0f);
  // NaN counts as silence; otherwise it would spread into each gain it is multiplied with.
  EXPECT_EQ(AudioMixer::DbToGain(std::nanf("")), 0.0f);
}

TEST(AudioMixer, ExposedParametersDriveNestedGroups) {
  auto mixer = AudioMixer::CreateDefault();
  auto sfx = mixer->FindMatchingGroups("Sfx");
  auto music = mixer->FindMatchingGroups("BgMusic");
  ASSERT_EQ(sfx.size(), 1u);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(sfx[0]->Path(), "Master/Sfx");
  EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);  // Master and everything under it

  EXPECT_TRUE(mixer->SetFloat("SfxVolume", -6));
  EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6));
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("SfxVolume", db));
  EXPECT_FLOAT_EQ(db, -6);
  EXPECT_NEAR(sfx[0]->EffectiveGain(), 0.501f * 0.501f, 0.001f);  // nested groups multiply
  // BgMusic is still at 0 dB itself, so only Master's -6 shows.
  EXPECT_NEAR(music[0]->EffectiveGain(), 0.501f, 0.001f);

  // A group switched off sits at -120 dB and reads back as set.
  EXPECT_TRUE(mixer->SetFloat("BgMusicVolume", -120));
  ASSERT_TRUE(mixer->GetFloat("BgMusicVolume", db));
  EXPECT_FLOAT_EQ(db, -120);
  EXPECT_EQ(music[0]->EffectiveGain(), 0.0f);
  // Clearing brings back the group's initial volume, here 0 dB, and leaves Master's setting in
  // force.
  EXPECT_TRUE(mixer->ClearFloat("BgMusicVolume"));
  EXPECT_NEAR(music[0]->EffectiveGain(), 0.501f, 0.001f);

  engine::LogCapture log;
  EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0));
  EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", db));
  EXPECT_TRUE(log.Contains("NoSuchVolume", engine::LogLevel::Warning));
}

TEST(AudioMixer, LoadsFromJsonAndRejectsBadInput) {
  // Sfx names no parent and still ends up under Master. The last entry has no name, which does not
  // stop the others from loading.
  auto mixer = AudioMixer::FromJson(R"({"name": "Main", "groups": [
      {"name": "Master", "parameter": "MasterVolume"},
      {"name": "Sfx", "parameter": "SfxVolume", "volume": -6},
      {"name": "Steps", "parent": "Sfx"},
      {"parent": "Sfx"}]})", "test");
  ASSERT_TRUE(mixer);
  auto steps = mixer->FindMatchingGroups("Master/Sfx/Steps");
  ASSERT_EQ(steps.size(), 1u);
  mixer->SetFloat("MasterVolume", -6);
  // Steps is at 0 dB, Sfx at -6 from the file and Master at -6 from the call: 0.501 * 0.501 =
  // 0.251.
  EXPECT_NEAR(steps[0]->EffectiveGain(), 0.251f, 0.001f);

  engine::LogCapture log;
  EXPECT_FALSE(AudioMixer::FromJson("{not json", "broken.json"));
  EXPECT_TRUE(log.Contains("broken.json", engine::LogLevel::Error));
  EXPECT_FALSE(AudioMixer::Load("/nonexistent/mixer.json"));
  // A duplicate name is refused, not silently replaced.
  auto mixer2 = AudioMixer::CreateDefault();
  EXPECT_FALSE(mixer2->AddGroup("Sfx"));
  // The group name is new here, but the parameter already belongs to Sfx, and a parameter drives
  // one group.
  EXPECT_FALSE(mixer2->AddGroup("Other", nullptr, "SfxVolume"));
}
