// A small synthesiser for the game's sound effects and music: oscillators, envelopes, noise,
// filters, echo and reverb over plain float buffers, and writers for 16-bit WAV and Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved samples; mono or stereo.
struct Sound {
  std::string name;
  int channels = 1;
  std::vector<float> samples;
  double Seconds() const { return double(samples.size()) / channels / kRate; }
};

struct Stats {
  double seconds = 0;
  double peak = 0;  // largest |sample|
  double rms = 0;
  int clipped = 0;  // samples at or beyond full scale
};
Stats Measure(const Sound& s);
double ToDb(double linear);

// Deterministic noise, so every build writes the same files.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : state(seed ? seed : 1) {}
  float White();  // [-1, 1)
  float Uniform(float lo, float hi);

 private:
  uint32_t state;
};

// Phase-accumulating oscillator; frequency may change every sample.
class Osc {
 public:
  enum Shape { Sine, Triangle, Saw, Square };
  explicit Osc(Shape s = Sine, double phase = 0) : shape(s), phase(phase) {}
  float Next(double freq);

 private:
  Shape shape;
  double phase;
};

// Attack-decay-sustain-release amplitude at time t of a note held for `hold` seconds.
float Adsr(double t, double attack, double decay, float sustain, double release, double hold);
// Exponential decay to 1/1000 (-60 dB) over `t60` seconds, after a linear attack.
float Perc(double t, double attack, double t60);

// RBJ biquad.
class Biquad {
 public:
  enum Type { LowPass, HighPass, BandPass };
  Biquad(Type type, double freq, double q = 0.707) { Set(type, freq, q); }
  void Set(Type type, double freq, double q = 0.707);
  float Process(float x);

 private:
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// In place, on interleaved buffers.
void Echo(Sound& s, double delaySeconds, float feedback, float mix);
void Reverb(Sound& s, float roomSize, float damping, float mix);
// Scales to the given peak (linear); a silent buffer stays silent.
void Normalize(Sound& s, float peak);
// Short fades at both ends, so one-shots start and stop without clicks.
void FadeEdges(Sound& s, double inSeconds, double outSeconds);
// Adds `src` (mono) into `dst` at `atSeconds` with gain and pan (-1 left .. 1 right);
// with `wrap`, what runs past the end continues at the start (for loops).
void MixInto(Sound& dst, const std::vector<float>& src, double atSeconds, float gain, float pan = 0, bool wrap = false);

bool WriteWav(const Sound& s, const std::string& path);
// Ogg Vorbis at a quality of -0.1 (smallest) to 1.0 (best); the same sound writes the same
// bytes. The decoded stream holds exactly the sound's frames, so a loop stays a loop.
bool WriteOgg(const Sound& s, const std::string& path, float quality);

// `seconds` of mono samples from sample(t).
std::vector<float> Render(double seconds, auto&& sample) {
  std::vector<float> out(size_t(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(double(i) / kRate);
  return out;
}

// Frequency of a MIDI note number.
double Note(int midi);

// The one drum kit of the game's music; the snare and hat draw on `noise` in that order.
struct DrumKit {
  std::vector<float> kick, snare, hat;
};
DrumKit RenderDrums(Noise& noise);

}  // namespace synth
