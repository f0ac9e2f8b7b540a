#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/audio/AudioClip.h"
#include "tools/sounds/Sounds.h"

namespace {

const std::vector<synth::Sound>& All() {
  static const std::vector<synth::Sound> sounds = synth::RenderAll();
  return sounds;
}

}  // namespace

TEST(GeneratedSounds, EveryClipIsAudibleUnclippedAndSizedForItsUse) {
  // Lengths in seconds: effects short, loops long enough not to nag.
  const std::map<std::string, std::pair<double, double>> lengths = {
      {"ui_click", {0.02, 0.2}},  {"checkpoint", {0.4, 2.0}}, {"coin", {0.15, 0.8}},      {"glass_break", {0.5, 2.0}},
      {"spring", {0.3, 1.2}},     {"spring_bomb", {0.5, 1.6}}, {"super_jump", {0.4, 1.5}}, {"hard_land", {0.2, 1.0}},  {"death", {0.6, 2.5}},
      {"pedal_loop", {0.5, 4.0}}, {"music_meadow", {30.0, 90.0}}, {"music_canyon", {30.0, 90.0}},
      {"music_glacier", {30.0, 90.0}}, {"music_skyline", {30.0, 90.0}}};
  ASSERT_EQ(All().size(), lengths.size());
  for (const synth::Sound& s : All()) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(lengths.count(s.name));
    synth::Stats st = synth::Measure(s);
    EXPECT_GE(st.seconds, lengths.at(s.name).first);
    EXPECT_LE(st.seconds, lengths.at(s.name).second);
    EXPECT_EQ(st.clipped, 0);
    EXPECT_LT(st.peak, 0.95);
    EXPECT_GT(st.peak, 0.5);
    EXPECT_GT(synth::ToDb(st.rms), -30.0);  // well above silence
  }
}

TEST(GeneratedSounds, LoopsJoinWithoutAClick) {
  for (const synth::Sound& s : All()) {
    if (!synth::IsLoop(s)) continue;
    SCOPED_TRACE(s.name);
    const size_t ch = size_t(s.channels), n = s.samples.size();
    // The step from the last frame to the first is no larger than 99 in 100 steps inside.
    std::vector<double> steps;
    double seam = 0;
    for (size_t c = 0; c < ch; ++c) {
      for (size_t i = c + ch; i < n; i += ch) steps.push_back(std::fabs(s.samples[i] - s.samples[i - ch]));
      seam = std::max(seam, double(std::fabs(s.samples[c] - s.samples[n - ch + c])));
    }
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 99 / 100), steps.end());
    double p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(seam, p99) << "seam " << seam << ", 99th percentile step " << p99;
  }
}

TEST(GeneratedSounds, WrittenFilesLoadAsClips) {
  auto dir = std::filesystem::temp_directory_path() / "bp_sounds_test";
  std::filesystem::create_directories(dir);
  for (const synth::Sound& s : All()) {
    if (s.name != "coin" && s.name != "music_meadow") continue;  // one mono, one stereo
    std::string path = (dir / (s.name + ".wav")).string();
    ASSERT_TRUE(synth::WriteWav(s, path));
    auto clip = engine::AudioClip::Load(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_EQ(clip->channels(), s.channels);
    EXPECT_EQ(clip->frequency(), synth::kRate);
    EXPECT_NEAR(clip->length(), s.Seconds(), 1e-4);
    EXPECT_NEAR(clip->Data()[1000], s.samples[1000], 1.0 / 16384);
  }
  std::filesystem::remove_all(dir);
}
