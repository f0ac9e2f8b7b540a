#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // Required for: ALC_OUTPUT_LIMITER_SOFT
#endif
// The browser's OpenAL ships no extension header; the device is asked for the extension
// before its attribute is used, so the extension's own value serves there.
#ifndef ALC_OUTPUT_LIMITER_SOFT
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#endif

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A streamed clip plays from a few short buffers refilled as the device uses them up: about
// 1.5 s queued, which rides out a slow frame or a load.
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 16384;

class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend(ALCdevice* d, ALCcontext* c) : device(d), context(c) {
    const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER);
    name = n ? n : "OpenAL";
    // Attenuation is computed by the system (the same numbers headless and on a device);
    // OpenAL only pans by direction.
    alDistanceModel(AL_NONE);
  }

  ~OpenALBackend() override {
    for (auto& [handle, source] : sources) {
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
      alDeleteSources(1, &source);
    }
    for (auto& [voice, stream] : streams) alDeleteBuffers(kStreamBuffers, stream.buffers.data());
    for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.buffer);
    if (!retired.empty()) alDeleteBuffers(ALsizei(retired.size()), retired.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  bool IsDevice() const override { return true; }
  std::string DeviceName() const override { return name; }

  int CreateVoice() override {
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      if (!warnedSources) Log::Warning("Audio: the device has no free voices; extra sounds are skipped");
      warnedSources = true;
      return 0;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    sources[++next] = source;
    return next;
  }

  void DestroyVoice(int voice) override {
    EndStream(voice);
    auto it = sources.find(voice);
    if (it == sources.end()) return;
    alSourceStop(it->second);
    alSourcei(it->second, AL_BUFFER, 0);
    alDeleteSources(1, &it->second);
    sources.erase(it);
  }

  void Start(int voice, const std::shared_ptr<AudioClip>& clip, double offset, const VoiceParams& p) override {
    ALuint source = Source(voice);
    if (!source || !clip) return;
    EndStream(voice);
    if (clip->streamed()) {
      StartStream(voice, source, clip, offset, p);
      return;
    }
    ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    Update(voice, p);
    alSourcef(source, AL_SEC_OFFSET, float(std::clamp(offset, 0.0, double(clip->length()))));
    alSourcePlay(source);
  }

  void Pause(int voice) override {
    if (ALuint s = Source(voice)) alSourcePause(s);
  }
  void Resume(int voice) override {
    if (ALuint s = Source(voice)) alSourcePlay(s);
  }
  void Stop(int voice) override {
    EndStream(voice);
    if (ALuint s = Source(voice)) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
  }

  void Update(int voice, const VoiceParams& p) override {
    ALuint s = Source(voice);
    if (!s) return;
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, std::max(p.pitch, 0.001f));
    // OpenAL is right-handed with -Z ahead.
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    auto stream = streams.find(voice);
    if (stream == streams.end()) {
      alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
      return;
    }
    // A looping queue would replay its few buffers: the stream itself wraps to the start.
    alSourcei(s, AL_LOOPING, AL_FALSE);
    stream->second.loop = p.loop;
    Refill(s, stream->second);
  }

  bool Query(int voice, double& offset, bool& playing) override {
    ALuint s = Source(voice);
    if (!s) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (auto it = streams.find(voice); it != streams.end()) {
      // The device's offset counts from the oldest buffer still queued.
      const Streaming& st = it->second;
      ALint sample = 0;
      alGetSourcei(s, AL_SAMPLE_OFFSET, &sample);
      const int frames = std::max(st.clip->samples(), 1);
      playing = !st.queued.empty() && state != AL_STOPPED;
      offset = st.queued.empty() ? 0.0 : double((st.queued.front().start + sample) % frames) / st.clip->frequency();
      return true;
    }
    ALfloat seconds = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    playing = state == AL_PLAYING;
    offset = seconds;
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_STOPPED;
  }

 private:
  struct BufferEntry {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
    uint32_t version = 0;
  };

  struct Queued {
    ALuint buffer = 0;
    int start = 0;  // the clip frame the buffer starts at
  };
  struct Streaming {
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<AudioClip::Stream> reader;
    std::array<ALuint, kStreamBuffers> buffers{};
    std::deque<Queued> queued;
    int next = 0;  // the clip frame the next buffer starts at
    bool loop = false;
    bool ended = false;  // a clip that does not loop has been read to its end
    std::vector<int16_t> pcm;
  };

  void StartStream(int voice, ALuint source, const std::shared_ptr<AudioClip>& clip, double offset, const VoiceParams& p) {
    auto reader = clip->OpenStream();
    if (!reader) {
      Log::Error(Str("Audio: clip '", clip->name(), "' could not be opened for streaming"));
      return;
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    Streaming st;
    alGetError();
    alGenBuffers(kStreamBuffers, st.buffers.data());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
      Log::Error(Str("Audio: no buffers to stream clip '", clip->name(), "' (OpenAL error ", err, ")"));
      return;
    }
    const int frames = clip->samples();
    st.next = std::clamp(int(offset * clip->frequency()), 0, frames);
    if (st.next == frames && p.loop) st.next = 0;  // a loop at its end goes on from the start
    if (!reader->Seek(st.next)) st.next = 0, reader->Seek(0);
    st.clip = clip;
    st.reader = std::move(reader);
    st.pcm.resize(size_t(kStreamFrames * clip->channels()));
    Streaming& stream = streams[voice] = std::move(st);
    Update(voice, p);
    for (ALuint b : stream.buffers)
      if (!Queue(source, stream, b)) break;
    alSourcePlay(source);
  }

  // Decodes the next stretch into `buffer` and queues it; a looping stream wraps to its start
  // inside the buffer, so the join is sample-exact. False at the end of the clip.
  bool Queue(ALuint source, Streaming& st, ALuint buffer) {
    if (st.ended) return false;
    const int ch = st.clip->channels(), frames = st.clip->samples();
    int filled = 0;
    bool wrapped = false;
    while (filled < kStreamFrames) {
      const int n = st.reader->Read(std::span(st.pcm).subspan(size_t(filled * ch)));
      if (n > 0) {
        filled += n;
        wrapped = false;
        continue;
      }
      if (!st.loop || wrapped || !st.reader->Seek(0)) {
        st.ended = true;
        break;
      }
      wrapped = true;
    }
    if (filled == 0) return false;
    alBufferData(buffer, ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, st.pcm.data(),
                 ALsizei(size_t(filled * ch) * sizeof(int16_t)), st.clip->frequency());
    alSourceQueueBuffers(source, 1, &buffer);
    st.queued.push_back({buffer, st.next});
    st.next = (st.next + filled) % std::max(frames, 1);
    return true;
  }

  // Refills what the device has played; a queue that ran dry (the game stalled longer than the
  // queue lasts) starts again rather than ending the music.
  void Refill(ALuint source, Streaming& st) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !st.queued.empty(); --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      st.queued.pop_front();
      Queue(source, st, b);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !st.queued.empty()) alSourcePlay(source);
  }

  void EndStream(int voice) {
    auto it = streams.find(voice);
    if (it == streams.end()) return;
    if (ALuint s = Source(voice)) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    alDeleteBuffers(kStreamBuffers, it->second.buffers.data());
    streams.erase(it);
  }

  ALuint Source(int voice) const {
    auto it = sources.find(voice);
    return it == sources.end() ? 0 : it->second;
  }

  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
      if (!it->second.clip.expired() && it->second.version == clip->Version()) return it->second.buffer;
      // A new clip at an old address or changed samples: the old buffer may still be queued.
      retired.push_back(it->second.buffer);
      buffers.erase(it);
    }
    const auto& data = clip->Data();
    std::vector<int16_t> pcm(data.size());
    for (size_t i = 0; i < data.size(); ++i) pcm[i] = int16_t(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f);
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
      Log::Error(Str("Audio: could not upload clip '", clip->name(), "' to the device (OpenAL error ", err, ")"));
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers[clip.get()] = {clip, buffer, clip->Version()};
    return buffer;
  }

  ALCdevice* device;
  ALCcontext* context;
  std::string name;
  std::unordered_map<int, ALuint> sources;
  std::unordered_map<const AudioClip*, BufferEntry> buffers;
  std::unordered_map<int, Streaming> streams;
  std::vector<ALuint> retired;
  int next = 0;
  bool warnedSources = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "OpenAL's default device did not open";
    return nullptr;
  }
  // Effects that start together (a spring and the launch it gives) would add up past full
  // scale: the device's limiter lowers the mix for that moment instead of clipping it.
  const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  const bool hasLimiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
  ALCcontext* context = alcCreateContext(device, hasLimiter ? limited : nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    error = "OpenAL could not create a context on the default device";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace engine
