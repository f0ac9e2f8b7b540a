#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "tools/sounds/Music.h"
#include "tools/sounds/Sounds.h"

namespace {

const std::vector<synth::Sound>& All() {
  static const std::vector<synth::Sound> sounds = synth::RenderAll();
  return sounds;
}

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("bp_sounds_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

struct Seam {
  double jump = 0;  // the step from the last frame to the first
  double p99 = 0;   // the 99th percentile of the steps inside
  double median = 0;
};
Seam MeasureSeam(const std::vector<float>& samples, size_t ch) {
  const size_t n = samples.size();
  std::vector<double> steps;
  Seam m;
  for (size_t c = 0; c < ch; ++c) {
    for (size_t i = c + ch; i < n; i += ch) steps.push_back(std::fabs(samples[i] - samples[i - ch]));
    m.jump = std::max(m.jump, double(std::fabs(samples[c] - samples[n - ch + c])));
  }
  std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 99 / 100), steps.end());
  m.p99 = steps[steps.size() * 99 / 100];
  std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
  m.median = steps[steps.size() / 2];
  return m;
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
    Seam rendered = MeasureSeam(s.samples, size_t(s.channels));
    EXPECT_LE(rendered.jump, rendered.p99) << "seam " << rendered.jump << ", 99th percentile step " << rendered.p99;
  }
}

// Effects ship as wave files. The music ships compressed: a tenth of the wave file or less,
// decoded to exactly the rendered frames and close to the rendered sound, joining its loop as
// smoothly as any step inside despite the encoder's priming and padding, readable from any frame.
TEST(GeneratedSounds, WrittenFilesLoadAsClips) {
  for (const synth::Sound& s : All()) {
    if (s.name != "coin" && s.name != "spring") continue;
    SCOPED_TRACE(s.name);
    auto path = TempDir() / (s.name + ".wav");
    ASSERT_TRUE(synth::WriteWav(s, path.string()));
    auto clip = engine::AudioClip::Load(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_FALSE(clip->streamed());
    EXPECT_EQ(clip->channels(), s.channels);
    EXPECT_EQ(clip->frequency(), synth::kRate);
    EXPECT_NEAR(clip->length(), s.Seconds(), 1e-4);
    EXPECT_NEAR(clip->Data()[1000], s.samples[1000], 1.0 / 16384);
  }

  for (const synth::Sound& s : All()) {
    if (!synth::IsWorldTrack(s.name)) continue;
    SCOPED_TRACE(s.name);
    auto path = TempDir() / (s.name + ".ogg");
    ASSERT_TRUE(synth::WriteOgg(s, path.string(), synth::kMusicQuality));
    EXPECT_LT(std::filesystem::file_size(path), s.samples.size() * 2 / 10);
    auto clip = engine::AudioClip::Load(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->streamed());
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), synth::kRate);
    ASSERT_EQ(size_t(clip->samples()) * 2, s.samples.size());

    // Signal to error against the rendered track, in place and a frame either way: the decoded
    // stream lines up with the rendered one (no priming left in front, nothing dropped).
    const auto& d = clip->Data();
    auto snr = [&](int lag) {
      double signal = 0, error = 0;
      for (size_t i = 256; i + 256 < d.size(); ++i) {
        const double want = s.samples[size_t(std::ptrdiff_t(i) + 2 * lag)];
        signal += want * want;
        error += (d[i] - want) * (d[i] - want);
      }
      return 10 * std::log10(signal / error);
    };
    const double inPlace = snr(0), early = snr(-1), late = snr(1);
    EXPECT_GT(inPlace, 18.0);
    EXPECT_GT(inPlace, std::max(early, late) + 1.5) << "in place " << inPlace << " dB, a frame early " << early
                                                     << " dB, a frame late " << late << " dB";
    Seam rendered = MeasureSeam(s.samples, 2), decoded = MeasureSeam(d, 2);
    std::printf("%-14s seam %.4f rendered, %.4f decoded; steps inside: median %.4f, 99th percentile %.4f\n",
                s.name.c_str(), rendered.jump, decoded.jump, decoded.median, decoded.p99);
    EXPECT_LE(decoded.jump, decoded.p99) << "decoded seam " << decoded.jump << ", 99th percentile step " << decoded.p99;
    if (s.name != "music_meadow") continue;

    // A reader seeks to any frame and reads on to exactly the end.
    auto reader = clip->OpenStream();
    ASSERT_TRUE(reader);
    const int frames = clip->samples();
    std::vector<int16_t> chunk(2 * 1000);
    for (int at : {0, 1, 12345, frames / 2 + 7, frames - 300}) {
      SCOPED_TRACE(at);
      ASSERT_TRUE(reader->Seek(at));
      const int n = reader->Read(chunk);
      ASSERT_EQ(n, std::min(1000, frames - at));
      for (int i = 0; i < n * 2; i += 97) EXPECT_NEAR(float(chunk[size_t(i)]) / 32768.0f, d[size_t(at) * 2 + size_t(i)], 1e-6f);
    }
    EXPECT_EQ(reader->Read(chunk), 0);
    EXPECT_FALSE(reader->Seek(frames + 1));

    // Samples written in code make it an ordinary clip in memory that keeps the decoded rest.
    const float frame[] = {0.25f, -0.25f}, after = d[22];
    ASSERT_TRUE(clip->SetData(frame, 10));
    EXPECT_FALSE(clip->streamed());
    EXPECT_EQ(clip->OpenStream(), nullptr);
    EXPECT_EQ(clip->Data()[20], 0.25f);
    EXPECT_EQ(clip->Data()[22], after);
  }
}
