/*
 * Turns sound files into clips, which hold their samples in one of two ways. WAV data is converted
 * to floats at once; Ogg Vorbis data stays encoded, with only its headers read. An encoded clip
 * can be played through streams, each with its own decoder over shared bytes, or decoded whole
 * when its samples are first asked for. Writing samples turns an encoded clip into a plain one for
 * good. Lengths and offsets count frames, one sample per channel, while the sample arrays are
 * interleaved.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr int kMaxChannels = 2;  // mono and stereo are what the mixer pans
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 192000;

// Little-endian: the bytes 44 AC 00 00 give 0xAC44 = 44100. The top byte is cast first, as
// shifting it by 24 as an int could run into the sign bit.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool ValidFormat(int channels, int frequency) {
  return channels >= 1 && channels <= kMaxChannels && frequency >= kMinFrequency && frequency <= kMaxFrequency;
}

// RIFF/WAVE with a fmt and a data chunk; other chunks are skipped.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> b, const std::string& name) {
  const size_t n = b.size();
  if (n < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    Log::Error(Str("Audio: '", name, "' is not a RIFF/WAVE file"));
    return nullptr;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool haveFmt = false;
  const uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  // Chunks start after "RIFF", a size and "WAVE", 4 bytes each. Each has a header of 8 bytes, an
  // id and the size of its body.
  size_t at = 12;
  while (at + 8 <= n) {
    const uint8_t* chunk = b.data() + at;
    size_t size = ReadU32(chunk + 4);
    size_t body = at + 8;
    // The stated size may exceed what the file holds, so reads are bounded by `avail`. The
    // subtraction cannot wrap, as the loop condition keeps `body` within n.
    size_t avail = std::min(size, n - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
      format = ReadU16(b.data() + body);
      channels = ReadU16(b.data() + body + 2);
      rate = int(ReadU32(b.data() + body + 4));
      bits = ReadU16(b.data() + body + 14);
      if (format == 0xFFFE && avail >= 26) format = ReadU16(b.data() + body + 24);  // extensible: sub-format
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = b.data() + body;
      pcmBytes = avail;  // a truncated file keeps what it has
    }
    // Chunk bodies are padded to an even length: a size of 5 moves on by 6.
    at = body + size + (size & 1);
    if (at < body) break;  // size overflow
  }
  if (!haveFmt || !pcm) {
    Log::Error(Str("Audio: '", name, "' has no ", haveFmt ? "data" : "fmt", " chunk"));
    return nullptr;
  }
  const bool isFloat = format == 3 && bits == 32;
  const bool isPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if ((!isFloat && !isPcm) || !ValidFormat(channels, rate)) {
    Log::Error(Str("Audio: '", name, "' has an unsupported format (code ", format, ", ", bits, " bits, ", channels,
                   " channels, ", rate, " Hz); use 8/16/24/32-bit PCM or 32-bit float, mono or stereo"));
    return nullptr;
  }
  const size_t bytesPerSample = size_t(bits / 8);
  // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames.
  const size_t frames = pcmBytes / (bytesPerSample * size_t(channels));
  if (frames == 0 || frames > size_t(INT32_MAX)) {
    Log::Error(Str("Audio: '", name, "' holds no samples"));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(name, int(frames), channels, rate);
  std::vector<float> samples(frames * size_t(channels));
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint8_t* p = pcm + i * bytesPerSample;
    float v = 0;
    if (isFloat) {
      std::memcpy(&v, p, 4);
      if (!(v == v)) v = 0;  // NaN in a file is silence, not poison for the mix
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
      v = (float(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      v = float(int16_t(ReadU16(p))) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes go into the top of a 32-bit value, and the shift back down spreads the
      // sign: FF FF FF becomes -1.
      int32_t s = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
      v = float(s) / 8388608.0f;
    } else {
      // Divided as a double, since a float cannot hold all 32 bits of the sample; rounding happens
      // once, at the end.
      v = float(double(int32_t(ReadU32(p))) / 2147483648.0);
    }
    // Float files can go beyond full scale, so they are cut to the range the integer formats give.
    samples[i] = std::clamp(v, -1.0f, 1.0f);
  }
  clip->SetData(samples);
  return clip;
}

// stb_vorbis over the clip's bytes, which it shares, so that a reader outlives its clip.
class VorbisStream final : public AudioClip::Stream {
 public:
  VorbisStream(std::shared_ptr<const std::vector<uint8_t>> b, stb_vorbis* v, int frames, int channels)
      : bytes(std::move(b)), vorbis(v), frames(frames), channels(channels) {}
  // The decoder reads from `bytes`, which is released only after this body has run.
  ~VorbisStream() override { stb_vorbis_close(vorbis); }

  // Seeking to exactly `frames` is allowed and leaves the decoder alone, since `Read` then returns
  // 0. When the decoder fails to seek, `at` keeps its old value.
  bool Seek(int frame) override {
    if (frame < 0 || frame > frames) return false;
    if (frame < frames && !(frame == 0 ? stb_vorbis_seek_start(vorbis) : stb_vorbis_seek(vorbis, unsigned(frame))))
      return false;
    at = frame;
    return true;
  }

  int Read(std::span<int16_t> out) override {
    // No further than the stream's stated length: the encoder's padding is not sound.
    const int want = std::min(int(std::min<size_t>(out.size() / size_t(channels), INT32_MAX)), frames - at);
    if (want <= 0) return 0;
    // The last argument counts shorts over all channels, while the result counts frames per
    // channel.
    const int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, out.data(), want * channels);
    at += std::max(got, 0);
    return std::max(got, 0);
  }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  stb_vorbis* vorbis;
  int frames, channels;
  int at = 0;
};

// The decoder works on these bytes without copying them, so they must outlive it.
stb_vorbis* OpenVorbis(const std::vector<uint8_t>& bytes, int* error) {
  return stb_vorbis_open_memory(bytes.data(), int(std::min<size_t>(bytes.size(), INT32_MAX)), error, nullptr);
}

// Resources::Load<AudioClip>("Sounds/coin") finds Sounds/coin.wav or .ogg.
const bool registered = [] {
  // Runs during static initialisation, so the loader is known without any call from elsewhere.
  Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::string& file) { return AudioClip::Load(file); });
  return true;
}();

}  // namespace

// Starts silent. A negative length is taken as 0, and `OpenOgg` passes 0 on purpose to allocate no
// samples.
AudioClip::AudioClip(std::string name, int lengthSamples, int channelCount, int freq)
    : frames(std::max(lengthSamples, 0)), channels_(channelCount), frequency_(freq) {
  SetName(std::move(name));
  data.assign(size_t(frames) * size_t(std::max(channels_, 0)), 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples <= 0 || !ValidFormat(channels, frequency)) {
    Log::Error(Str("Audio: cannot create clip '", name, "' with ", lengthSamples, " samples, ", channels,
                   " channels at ", frequency, " Hz"));
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  bool opened = false;
  auto bytes = ReadFileBytes(path, &opened);
  if (!bytes) {
    Log::Error(Str(opened ? "Audio: cannot read sound file '" : "Audio: cannot open sound file '", path, "'"));
    return nullptr;
  }
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  // "Sounds/coin.wav" gives "coin". A dot at the very start is kept, so that a name such as ".wav"
  // does not become empty.
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  auto clip = LoadFromMemory(*bytes, name);
  if (!clip) Log::Error(Str("Audio: '", path, "' was not loaded"));
  return clip;
}

// The first bytes decide, not the file's extension. Whatever does not start with "OggS" goes to
// the WAV decoder, which reports what it cannot read.
std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return OpenOgg(bytes, name);
  return DecodeWav(bytes, name);
}

// Only the headers are read here; the samples are decoded as the clip plays.
std::shared_ptr<AudioClip> AudioClip::OpenOgg(std::span<const uint8_t> bytes, const std::string& name) {
  // The caller's bytes may be gone after this call, so the clip keeps a copy, shared with every
  // stream opened on it.
  auto copy = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
  int error = 0;
  stb_vorbis* v = OpenVorbis(*copy, &error);
  if (!v) {
    Log::Error(Str("Audio: '", name, "' could not be decoded as OGG Vorbis (error ", error, ")"));
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const unsigned length = stb_vorbis_stream_length_in_samples(v);
  // This decoder served only to read the headers; closing it before the checks leaves nothing to
  // release on the early returns.
  stb_vorbis_close(v);
  if (!ValidFormat(info.channels, int(info.sample_rate))) {
    Log::Error(Str("Audio: '", name, "' has ", info.channels, " channels at ", info.sample_rate, " Hz; use mono or stereo"));
    return nullptr;
  }
  if (length == 0 || length > unsigned(INT32_MAX)) {
    Log::Error(Str("Audio: '", name, "' holds no samples"));
    return nullptr;
  }
  // Made with length 0 and given its real length afterwards, so that `data` stays empty. `Data()`
  // takes that as the sign that nothing has been decoded yet.
  auto clip = std::make_shared<AudioClip>(name, 0, info.channels, int(info.sample_rate));
  clip->frames = int(length);
  clip->encoded = std::move(copy);
  return clip;
}

// Null for a clip held as plain samples, and when the decoder cannot open. Each stream has its own
// position, so one clip can be read at several places at once.
std::unique_ptr<AudioClip::Stream> AudioClip::OpenStream() const {
  if (!encoded) return nullptr;
  int error = 0;
  stb_vorbis* v = OpenVorbis(*encoded, &error);
  if (!v) return nullptr;
  return std::make_unique<VorbisStream>(encoded, v, frames, channels_);
}

// An encoded clip is decoded whole on the first call and kept, so later calls cost nothing but
// memory stays in use.
const std::vector<float>& AudioClip::Data() const {
  if (encoded && data.empty()) {
    data.assign(size_t(frames) * size_t(channels_), 0.0f);  // what a damaged file lacks stays silent
    if (auto reader = OpenStream()) {
      std::vector<int16_t> chunk(size_t(4096 * channels_));
      size_t at = 0;
      // Ends when the reader returns 0, at the clip's length or where decoding stops. The bound on
      // `at` keeps the copy inside the array.
      while (const int n = reader->Read(chunk))
        for (size_t i = 0; i < size_t(n * channels_) && at < data.size(); ++i) data[at++] = float(chunk[i]) / 32768.0f;
    }
  }
  return data;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
  if (offsetSamples < 0 || offsetSamples > frames) return false;
  if (encoded) {  // from now on a clip in memory
    // Decoded first, so that samples outside the written range survive. Streams already open hold
    // their own share of the encoded bytes and go on with the old sound.
    Data();
    encoded.reset();
  }
  size_t start = size_t(offsetSamples) * size_t(channels_);
  // `start` cannot pass the end, as the offset is at most `frames`, so the subtraction does not
  // wrap. In a stereo clip of 100 frames, offset 90 leaves room for 20 floats; one more is refused
  // and nothing is copied.
  if (in.size() > data.size() - start) return false;
  std::copy(in.begin(), in.end(), data.begin() + std::ptrdiff_t(start));
  ++version;
  return true;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples > frames) return false;
  size_t start = size_t(offsetSamples) * size_t(channels_);
  // `Data()` must come before the copy below: it fills `data`, which the copy reads directly.
  if (out.size() > Data().size() - start) return false;
  std::copy_n(data.begin() + std::ptrdiff_t(start), out.size(), out.begin());
  return true;
}

}  // namespace engine
