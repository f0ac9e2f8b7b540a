/*
 * Checks how audio clips are decoded, loaded and filled. Most tests build a WAV in memory with Wav
 * and give it to LoadFromMemory, then compare the clip's shape and its float samples with values
 * worked out by hand. Others go through a file path, through Resources, or through Create with
 * SetData and GetData. Input that cannot be used has to give a null clip and not a broken one.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using engine::AudioClip;

namespace {

// A WAV file's bytes: header with the given format, then `payload` as the data chunk.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& payload,
                         bool extraChunk = false) {
  std::vector<uint8_t> b;
  // Appends raw memory, so numbers land in the host's byte order. WAV is little-endian, and the
  // result is valid only on a little-endian host.
  auto put = [&](const void* p, size_t n) { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  u32(0);  // readers must not trust this
  put("WAVE", 4);
  // The chunk declares 3 bytes but takes up 4, since RIFF pads chunks to an even length. A reader
  // that skipped just 3 would look for "fmt " one byte early and miss it.
  if (extraChunk) {
    put("LIST", 4);
    u32(3);
    put("abc\0", 4);  // odd size, padded
  }
  put("fmt ", 4);
  // The size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  // Bytes per second, then bytes per frame. For 16-bit stereo at 22050 these are 88200 and 4.
  u32(rate * channels * bits / 8);
  u16(uint16_t(channels * bits / 8));
  u16(bits);
  put("data", 4);
  u32(uint32_t(payload.size()));
  put(payload.data(), payload.size());
  return b;
}

}  // namespace

// Each row encodes the same two frames at another depth, so one set of checks serves them all.
TEST(AudioClip, DecodesWavFormats) {
  struct Case {
    const char* label;
    uint16_t format, bits;
    std::vector<uint8_t> payload;  // two stereo frames: (half, -half), (0, full negative)
  };
  float fh = 0.5f, fm = -0.5f, fz = 0.0f, fn = -1.0f;
  std::vector<uint8_t> floats(16);
  std::memcpy(&floats[0], &fh, 4);
  std::memcpy(&floats[4], &fm, 4);
  std::memcpy(&floats[8], &fz, 4);
  std::memcpy(&floats[12], &fn, 4);
  // 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5 and 0 gives -1.
  // The wider ones are signed with the low byte first: 0x00 0x40 is 16384, and 16384 / 32768 =
  // 0.5. A lone 0x80 in the top byte is the lowest value, -1.
  Case cases[] = {
      {"8-bit", 1, 8, {192, 64, 128, 0}},
      {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0, 0, 0, 0x00, 0x80}},
      {"24-bit", 1, 24, {0, 0, 0x40, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0x80}},
      {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"float", 3, 32, floats},
  };
  for (const Case& c : cases) {
    auto bytes = Wav(c.format, 2, 22050, c.bits, c.payload, /*extraChunk=*/true);
    auto clip = AudioClip::LoadFromMemory(bytes, c.label);
    ASSERT_TRUE(clip) << c.label;
    EXPECT_EQ(clip->channels(), 2) << c.label;
    EXPECT_EQ(clip->frequency(), 22050) << c.label;
    // Counts frames, not single values: four stereo values are 2 samples.
    EXPECT_EQ(clip->samples(), 2) << c.label;
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 22050.0f) << c.label;
    const auto& d = clip->Data();
    // An assert, because the lines below index the data.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_NEAR(d[0], 0.5f, 1e-6f) << c.label;
    EXPECT_NEAR(d[1], -0.5f, 1e-6f) << c.label;
    EXPECT_NEAR(d[2], 0.0f, 1e-6f) << c.label;
    EXPECT_NEAR(d[3], -1.0f, 1e-6f) << c.label;
  }
}

TEST(AudioClip, LoadsAFileByPathAndNamesItAfterIt) {
  auto path = std::filesystem::temp_directory_path() / "bp_audio_clip_test_beep.wav";
  auto bytes = Wav(1, 1, 44100, 16, std::vector<uint8_t>(44100 * 2, 0));  // one second of silence
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Load opens it.
  std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), std::streamsize(bytes.size()));
  auto clip = AudioClip::Load(path.string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "bp_audio_clip_test_beep");
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_EQ(clip->samples(), 44100);

  // Through Resources, by path without extension.
  auto root = std::filesystem::temp_directory_path() / "bp_audio_resources";
  std::filesystem::create_directories(root / "Sounds");
  std::filesystem::rename(path, root / "Sounds" / "beep.wav");
  engine::Resources::SetRoot(root.string());
  auto loaded = engine::Resources::Load<AudioClip>("Sounds/beep");
  // The root is shared by the whole process. It is set back and the folder removed before the
  // assert, which would leave the test at once on failure.
  engine::Resources::SetRoot("");
  std::filesystem::remove_all(root);
  ASSERT_TRUE(loaded);
  EXPECT_FLOAT_EQ(loaded->length(), 1.0f);
}

TEST(AudioClip, BadInputGivesNullAndALogLine) {
  engine::LogCapture log;
  // Has the RIFF mark but ends before the 12-byte file header does.
  std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3};
  EXPECT_FALSE(AudioClip::LoadFromMemory(junk, "short"));
  EXPECT_FALSE(AudioClip::LoadFromMemory({}, "empty"));
  // The payload is two whole frames of 12 bytes, so the channel count is the only thing to refuse.
  EXPECT_FALSE(AudioClip::LoadFromMemory(Wav(1, 6, 44100, 16, std::vector<uint8_t>(24)), "six-channels"));
  EXPECT_FALSE(AudioClip::LoadFromMemory(Wav(2, 1, 44100, 4, std::vector<uint8_t>(24)), "adpcm"));
  EXPECT_FALSE(AudioClip::LoadFromMemory(Wav(1, 1, 44100, 16, {}), "no-samples"));
  // Starts with the Ogg mark, so it is recognised as Ogg, but it ends inside the first page
  // header.
  std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(AudioClip::LoadFromMemory(ogg, "truncated-ogg"));
  EXPECT_FALSE(AudioClip::Load("/nonexistent/sound.ogg"));
  for (const char* name : {"short", "six-channels", "adpcm", "no-samples", "truncated-ogg", "/nonexistent/sound.ogg"})
    EXPECT_TRUE(log.Contains(name, engine::LogLevel::Error)) << name;

  // A data chunk cut short keeps the whole frames it has.
  auto cut = Wav(1, 1, 44100, 16, std::vector<uint8_t>(100, 0));
  // The header still promises 100 bytes and 49 are left. At 2 bytes a frame that makes 24 whole
  // frames, and the odd byte is dropped.
  cut.resize(cut.size() - 51);
  auto clip = AudioClip::LoadFromMemory(cut, "cut");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 24);
}

TEST(AudioClip, DataInCodeWithBoundsChecks) {
  auto clip = AudioClip::Create("made", 4, 2, 8000);
  ASSERT_TRUE(clip);
  const float frame[] = {0.25f, -0.25f};
  // The second argument is an offset in frames. One stereo frame at 3 just fills a clip of 4.
  EXPECT_TRUE(clip->SetData(frame, 3));
  EXPECT_FALSE(clip->SetData(frame, 4));  // past the end
  std::vector<float> out(2);
  // The size of `out` decides how much is read: two floats are one stereo frame.
  EXPECT_TRUE(clip->GetData(out, 3));
  EXPECT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[1], -0.25f);
  EXPECT_FALSE(clip->GetData(out, -1));
  engine::LogCapture log;
  // Neither zero frames nor three channels make a clip.
  EXPECT_FALSE(AudioClip::Create("bad", 0, 1, 44100));
  EXPECT_FALSE(AudioClip::Create("bad", 10, 3, 44100));
  EXPECT_TRUE(log.Contains("bad", engine::LogLevel::Error));
}
