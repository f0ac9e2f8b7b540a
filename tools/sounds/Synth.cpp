/*
 * Builds sounds by arithmetic and writes them as WAV or Ogg Vorbis. Oscillators, noise, filters
 * and envelopes yield one value per call, which recipes multiply and add into mono notes. MixInto
 * lays those notes into a Sound, whose samples are interleaved by channel; echo, reverb, fades and
 * normalising then rework that buffer in place. Osc, Noise and Biquad carry state from call to
 * call, so they must be stepped once per sample in time order.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

namespace synth {

// Channels are measured together as one run of samples. A sample exactly at full scale already
// counts as clipped, and an empty sound has an rms of 0 rather than a division by zero.
Stats Measure(const Sound& s) {
  Stats st;
  st.seconds = s.Seconds();
  double sum = 0;
  for (float v : s.samples) {
    double a = std::fabs(v);
    st.peak = std::max(st.peak, a);
    sum += double(v) * v;
    if (a >= 1.0) ++st.clipped;
  }
  st.rms = s.samples.empty() ? 0 : std::sqrt(sum / double(s.samples.size()));
  return st;
}

double ToDb(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -INFINITY; }

// Xorshift: the same seed replays the same noise. A state of zero maps to itself, so it would give
// -1 for good.
float Noise::White() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return float(state) / 2147483648.0f - 1.0f;
}

// Takes one draw from the same sequence as White, so an extra call shifts whatever is drawn after
// it.
float Noise::Uniform(float lo, float hi) { return lo + (White() * 0.5f + 0.5f) * (hi - lo); }

namespace {
// Rounds the corners of saw and square waves to keep aliasing down.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

float Osc::Next(double freq) {
  // A step of at most half a cycle lets the single subtraction below bring the phase back under 1.
  // Phase accumulates, so the pitch may change on each call without a click.
  double dt = std::clamp(freq / kRate, 0.0, 0.5);
  double v = 0;
  switch (shape) {
    case Sine: v = std::sin(2 * kPi * phase); break;
    case Triangle: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
    case Saw: v = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
    case Square: {
      v = phase < 0.5 ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      // A square has a second, falling edge at half a cycle, so the same correction is applied
      // again, shifted by 0.5 and with the opposite sign.
      v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
      break;
    }
  }
  phase += dt;
  if (phase >= 1.0) phase -= 1.0;
  return float(v);
}

// `hold` runs from the start of the note and includes attack and decay; the release comes after
// it. With sustain 0.6, hold 0.2 and release 0.05, the level at 0.225 is 0.3 and from 0.25 on it
// is 0.
float Adsr(double t, double attack, double decay, float sustain, double release, double hold) {
  if (t < 0) return 0;
  auto level = [&](double u) -> double {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < hold) return float(level(t));
  double r = t - hold;
  if (r >= release) return 0;
  // Starts from the level reached at `hold`, so a note let go during its attack or decay fades
  // without a jump.
  return float(level(hold) * (1.0 - r / release));
}

float Perc(double t, double attack, double t60) {
  if (t < 0) return 0;
  if (t < attack) return float(t / attack);
  // 6.907755 is ln 1000, so the level is 0.001 (-60 dB) t60 seconds after the attack ends.
  return float(std::exp(-6.907755 * (t - attack) / t60));
}

// Changes the coefficients but not the stored history, so a sweep can call it for each sample
// while the filter runs. The frequency is kept below half the sample rate, and q must not be zero.
void Biquad::Set(Type type, double freq, double q) {
  freq = std::clamp(freq, 10.0, kRate * 0.45);
  double w = 2 * kPi * freq / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  double n0 = 0, n1 = 0, n2 = 0;
  switch (type) {
    case LowPass: n0 = (1 - c) / 2; n1 = 1 - c; n2 = (1 - c) / 2; break;
    case HighPass: n0 = (1 + c) / 2; n1 = -(1 + c); n2 = (1 + c) / 2; break;
    case BandPass: n0 = a; n1 = 0; n2 = -a; break;
  }
  double d0 = 1 + a;
  b0 = n0 / d0;
  b1 = n1 / d0;
  b2 = n2 / d0;
  a1 = -2 * c / d0;
  a2 = (1 - a) / d0;
}

float Biquad::Process(float x) {
  double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  // The older value moves first; the other way round, both slots would hold the newest sample.
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return float(y);
}

void Echo(Sound& s, double delaySeconds, float feedback, float mix) {
  // Whole frames times channels, so each channel echoes into itself.
  size_t d = size_t(delaySeconds * kRate) * size_t(s.channels);
  if (d == 0 || d >= s.samples.size()) return;
  std::vector<float> wet(s.samples.size(), 0.0f);
  // Repeats shrink by `feedback` each time: with 0.3 and a mix of 0.35 the first is added at
  // 0.105, the second at 0.0315. The sound keeps its length, so later repeats are cut off.
  for (size_t i = d; i < s.samples.size(); ++i) wet[i] = (s.samples[i - d] + wet[i - d]) * feedback;
  for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] += wet[i] * mix;
}

namespace {
// Freeverb-style comb with damping in the loop.
struct Comb {
  std::vector<float> buf;
  size_t at = 0;
  float store = 0;
  float Process(float x, float feedback, float damp) {
    float y = buf[at];
    // A low-pass on the fed-back signal, so high frequencies die away sooner than low ones.
    store = y * (1 - damp) + store * damp;
    buf[at] = x + store * feedback;
    at = (at + 1) % buf.size();
    return y;
  }
};
struct Allpass {
  std::vector<float> buf;
  size_t at = 0;
  float Process(float x) {
    float b = buf[at];
    float y = b - x;
    buf[at] = x + b * 0.5f;
    at = (at + 1) % buf.size();
    return y;
  }
};
}  // namespace

void Reverb(Sound& s, float roomSize, float damping, float mix) {
  static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllpasses[] = {556, 441, 341, 225};
  // Stays between 0.7 and 0.98; at 1 or more the tail would not die away.
  const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
  for (int ch = 0; ch < s.channels; ++ch) {
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;
    // The 23 extra samples per channel make the left and right tails differ, which widens the
    // stereo image.
    for (int len : kCombs) combs.push_back({std::vector<float>(size_t(len + ch * 23), 0.0f)});
    for (int len : kAllpasses) allpasses.push_back({std::vector<float>(size_t(len + ch * 23), 0.0f)});
    for (size_t i = size_t(ch); i < s.samples.size(); i += size_t(s.channels)) {
      float in = s.samples[i] * 0.015f;
      float out = 0;
      // The combs run side by side on the same input and are summed; the allpasses then run one
      // after another to thicken the echoes.
      for (auto& c : combs) out += c.Process(in, feedback, damping);
      for (auto& a : allpasses) out = a.Process(out);
      s.samples[i] += out * mix;
    }
  }
}

// One gain for the whole buffer keeps the channel balance. It raises quiet sounds as well as
// lowering loud ones, and leaves silence alone.
void Normalize(Sound& s, float peak) {
  float m = 0;
  for (float v : s.samples) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  for (float& v : s.samples) v *= peak / m;
}

void FadeEdges(Sound& s, double inSeconds, double outSeconds) {
  size_t frames = s.samples.size() / size_t(s.channels);
  size_t in = std::min(frames, size_t(inSeconds * kRate)), out = std::min(frames, size_t(outSeconds * kRate));
  for (size_t f = 0; f < frames; ++f) {
    float g = 1;
    if (f < in) g = float(f) / float(in);
    // Where the fades overlap the smaller gain wins, and the last frame lands on exactly 0.
    if (f + out >= frames && out > 0) g = std::min(g, float(frames - 1 - f) / float(out));
    for (int ch = 0; ch < s.channels; ++ch) s.samples[f * size_t(s.channels) + size_t(ch)] *= g;
  }
}

void MixInto(Sound& dst, const std::vector<float>& src, double atSeconds, float gain, float pan, bool wrap) {
  size_t frames = dst.samples.size() / size_t(dst.channels);
  if (frames == 0) return;
  long start = long(std::lround(atSeconds * kRate));
  // Equal-power pan.
  float angle = float((std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4);
  // The root of 2 makes the centre gain 1 on both sides; hard left gives about 1.41 and 0.
  float gl = std::cos(angle) * float(std::sqrt(2.0)) * gain, gr = std::sin(angle) * float(std::sqrt(2.0)) * gain;
  for (size_t i = 0; i < src.size(); ++i) {
    long f = start + long(i);
    // The second modulo handles negative frames: with 100 frames, -3 becomes 97. Without wrap,
    // frames outside the sound are dropped.
    if (wrap) f = ((f % long(frames)) + long(frames)) % long(frames);
    if (f < 0 || f >= long(frames)) continue;
    if (dst.channels == 1) {
      dst.samples[size_t(f)] += src[i] * gain;
    } else {
      dst.samples[size_t(f) * 2] += src[i] * gl;
      dst.samples[size_t(f) * 2 + 1] += src[i] * gr;
    }
  }
}

bool WriteWav(const Sound& s, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t dataBytes = uint32_t(s.samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // 36 is the rest of the header after this field: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's heading.
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(uint16_t(s.channels));
  u32(kRate);
  u32(uint32_t(kRate * s.channels * 2));
  u16(uint16_t(s.channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  std::vector<int16_t> pcm(s.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(s.samples[i], -1.0f, 1.0f) * 32767.0f));
  bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
  // Closing comes first in the test so the file is closed even after a failed write, and a failed
  // close counts as failure too.
  return std::fclose(f) == 0 && ok;
}

bool WriteOgg(const Sound& s, const std::string& path, float quality) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f || s.channels < 1) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, s.channels, kRate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A serial number from the name keeps the file the same from build to build.
  uint32_t serial = 2166136261u;
  for (char c : s.name) serial = (serial ^ uint8_t(c)) * 16777619u;
  ogg_stream_init(&stream, int(serial & 0x7fffffff));
  bool ok = true;
  ogg_page page;
  // After one failed write the rest are skipped, but encoding carries on so the cleanup at the end
  // still runs.
  auto write = [&] { ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), f.get()) == size_t(page.header_len) &&
                          std::fwrite(page.body, 1, size_t(page.body_len), f.get()) == size_t(page.body_len); };
  ogg_packet id, meta, books;
  // A Vorbis stream must open with these three packets in this order: identification, comment,
  // codebooks.
  vorbis_analysis_headerout(&dsp, &comment, &id, &meta, &books);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &meta);
  ogg_stream_packetin(&stream, &books);
  while (ogg_stream_flush(&stream, &page)) write();  // the audio starts on a page of its own

  const size_t ch = size_t(s.channels), frames = s.samples.size() / ch;
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        // Only filled pages come out here; what remains waits for the final flush.
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) write();
      }
    }
  };
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < frames; at += kChunk) {
    const size_t n = std::min(kChunk, frames - at);
    float** in = vorbis_analysis_buffer(&dsp, int(n));
    for (size_t c = 0; c < ch; ++c)
      for (size_t i = 0; i < n; ++i) in[c][i] = s.samples[(at + i) * ch + c];
    vorbis_analysis_wrote(&dsp, int(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // end of stream: the last page's position trims the padding
  drain();
  while (ogg_stream_flush(&stream, &page)) write();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // Releasing the pointer prevents a second close and lets the result of this one be checked.
  return std::fclose(f.release()) == 0 && ok;
}

// Midi note 69 is A at 440 Hz, and 12 steps double the frequency, so 81 gives 880.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

DrumKit RenderDrums(Noise& noise) {
  DrumKit kit;
  Osc kickOsc(Osc::Sine);
  // The pitch drops from 155 Hz towards 45, and is near 50 after a tenth of a second.
  kit.kick = Render(0.35, [&](double t) { return kickOsc.Next(45 + 110 * std::exp(-t * 30)) * Perc(t, 0.001, 0.3); });
  Osc snareOsc(Osc::Triangle);
  Biquad snareHp(Biquad::HighPass, 1500);
  kit.snare = Render(0.25, [&](double t) {
    return snareHp.Process(noise.White()) * Perc(t, 0.001, 0.16) * 0.8f + snareOsc.Next(190) * Perc(t, 0.001, 0.07) * 0.5f;
  });
  // The hat draws its noise after the snare from the same generator, so changing the snare's
  // length changes the hat as well.
  Biquad hatHp(Biquad::HighPass, 7000);
  kit.hat = Render(0.06, [&](double t) { return hatHp.Process(noise.White()) * Perc(t, 0.0005, 0.04); });
  return kit;
}

}  // namespace synth
