#include "tools/sounds/Sounds.h"

#include <cmath>

#include "tools/sounds/Music.h"

namespace synth {
namespace {

constexpr float kPeak = 0.89f;  // -1 dBFS
// Springs always sound together with the rider's launch (super_jump): they sit lower, so the
// two add up to little more than one loud effect.
constexpr float kUnderLaunch = 0.6f;

Sound Mono(const char* name, std::vector<float> samples) {
  Sound s{name, 1, std::move(samples)};
  return s;
}

Sound UiClick() {
  Noise noise(7);
  Biquad band(Biquad::BandPass, 3200, 1.5);
  Osc tick(Osc::Sine);
  auto s = Mono("ui_click", Render(0.07, [&](double t) {
    float n = band.Process(noise.White()) * Perc(t, 0.0005, 0.012);
    float body = tick.Next(1800 - 600 * t / 0.07) * Perc(t, 0.001, 0.035);
    return n * 1.5f + body * 0.6f;
  }));
  FadeEdges(s, 0.0003, 0.01);
  Normalize(s, 0.8f);
  return s;
}

// A rising bell arpeggio: checkpoint reached.
Sound Checkpoint() {
  Sound s{"checkpoint", 1, std::vector<float>(size_t(1.2 * kRate))};
  const int notes[] = {72, 76, 79, 84};  // C E G C
  for (int i = 0; i < 4; ++i) {
    double f = Note(notes[i]);
    Osc a(Osc::Sine), b(Osc::Sine), c(Osc::Sine);
    double len = i == 3 ? 0.9 : 0.5;
    auto tone = Render(len, [&](double t) {
      // Bell: inharmonic upper partial decaying faster than the fundamental.
      return a.Next(f) * Perc(t, 0.002, len) + 0.35f * b.Next(f * 2.76) * Perc(t, 0.001, len * 0.4) +
             0.2f * c.Next(f * 5.4) * Perc(t, 0.001, len * 0.2);
    });
    MixInto(s, tone, i * 0.09, i == 3 ? 0.8f : 0.55f);
  }
  Reverb(s, 0.6f, 0.4f, 0.6f);
  FadeEdges(s, 0.001, 0.1);
  Normalize(s, kPeak);
  return s;
}

// Two quick square-wave tones, the second ringing: a coin picked up.
Sound Coin() {
  Osc sq(Osc::Square);
  Biquad soften(Biquad::LowPass, 6000);
  auto s = Mono("coin", Render(0.45, [&](double t) {
    double f = t < 0.07 ? Note(83) : Note(88);  // B5 then E6
    float env = t < 0.07 ? 0.8f : Perc(t - 0.07, 0.001, 0.35);
    return soften.Process(sq.Next(f) * env * 0.5f);
  }));
  FadeEdges(s, 0.001, 0.03);
  Normalize(s, 0.8f);
  return s;
}

// A crash of filtered noise and a spray of short high partials: glass shattering.
Sound GlassBreak() {
  Sound s{"glass_break", 1, std::vector<float>(size_t(1.3 * kRate))};
  Noise noise(11);
  Biquad hp(Biquad::HighPass, 2500), body(Biquad::BandPass, 5200, 0.8);
  auto crash = Render(0.5, [&](double t) {
    float n = noise.White();
    return hp.Process(n) * Perc(t, 0.001, 0.25) * 0.8f + body.Process(n) * Perc(t, 0.0005, 0.4) * 1.2f;
  });
  MixInto(s, crash, 0, 1.0f);
  // Shards: many short pings at random pitches and times, thinning out.
  Noise rnd(23);
  for (int i = 0; i < 60; ++i) {
    double at = std::pow(rnd.Uniform(0, 1), 2.0f) * 0.9;
    double f = rnd.Uniform(2500, 9000);
    double len = rnd.Uniform(0.04f, 0.18f);
    Osc o(Osc::Sine, rnd.Uniform(0, 1));
    auto ping = Render(len, [&](double t) { return o.Next(f) * Perc(t, 0.0005, len); });
    MixInto(s, ping, at, rnd.Uniform(0.08f, 0.25f) * float(1.0 - at));
  }
  Reverb(s, 0.4f, 0.3f, 0.4f);
  FadeEdges(s, 0.0005, 0.15);
  Normalize(s, kPeak);
  return s;
}

// A boing: a low tone whose pitch wobbles and rises while it dies away.
Sound Spring() {
  Osc o(Osc::Triangle), sub(Osc::Sine);
  auto s = Mono("spring", Render(0.7, [&](double t) {
    double wobble = std::sin(2 * kPi * 14 * t) * 60 * std::exp(-4 * t);
    double f = 160 + 260 * t + wobble;
    return (o.Next(f) * 0.7f + sub.Next(f * 0.5) * 0.4f) * Perc(t, 0.003, 0.7);
  }));
  FadeEdges(s, 0.001, 0.05);
  Normalize(s, kUnderLaunch);
  return s;
}

// A bang with a rumbling tail and a rattle of debris, then the spring's boing: a spring bomb
// going off under the rider.
Sound SpringBomb() {
  Sound s{"spring_bomb", 1, std::vector<float>(size_t(1.1 * kRate))};
  Noise noise(31);
  Osc thump(Osc::Sine);
  Biquad body(Biquad::LowPass, 700, 0.9), crack(Biquad::BandPass, 2600, 0.7), rumble(Biquad::LowPass, 160, 0.8);
  auto blast = Render(1.0, [&](double t) {
    float n = noise.White();
    float bang = thump.Next(38 + 90 * std::exp(-t * 22)) * Perc(t, 0.001, 0.45);
    return bang * 1.1f + body.Process(n) * Perc(t, 0.001, 0.6) * 1.4f + crack.Process(n) * Perc(t, 0.0005, 0.12) * 0.8f +
           rumble.Process(n) * Perc(t, 0.02, 0.95) * 1.6f;
  });
  MixInto(s, blast, 0, 1.0f);
  Noise rnd(37);
  for (int i = 0; i < 18; ++i) {  // debris
    double at = 0.05 + std::pow(rnd.Uniform(0, 1), 1.5f) * 0.6;
    Biquad bp(Biquad::BandPass, rnd.Uniform(900, 3500), 2.0);
    Noise grit(200 + uint32_t(i));
    auto bit = Render(0.03, [&](double t) { return bp.Process(grit.White()) * Perc(t, 0.0005, 0.025); });
    MixInto(s, bit, at, rnd.Uniform(0.15f, 0.35f));
  }
  Osc o(Osc::Triangle);
  auto boing = Render(0.5, [&](double t) {
    double f = 190 + 300 * t + std::sin(2 * kPi * 16 * t) * 50 * std::exp(-5 * t);
    return o.Next(f) * Perc(t, 0.003, 0.5);
  });
  MixInto(s, boing, 0.04, 0.45f);
  Reverb(s, 0.5f, 0.5f, 0.3f);
  FadeEdges(s, 0.0005, 0.12);
  Normalize(s, 0.75f);
  return s;
}

// A fast rising sweep with a whoosh: the super jump's launch.
Sound SuperJump() {
  Osc saw(Osc::Saw), sq(Osc::Square);
  Biquad lp(Biquad::LowPass, 800, 2.0), air(Biquad::BandPass, 1500, 0.7);
  Noise noise(5);
  auto s = Mono("super_jump", Render(0.75, [&](double t) {
    double u = t / 0.75;
    double f = 180 * std::pow(7.0, u);  // 180 Hz up to about 1.3 kHz
    lp.Set(Biquad::LowPass, 600 + 5000 * u, 2.0);
    air.Set(Biquad::BandPass, 800 + 4000 * u, 0.7);
    float env = Adsr(t, 0.02, 0.2, 0.7f, 0.25, 0.5);
    float tone = lp.Process(saw.Next(f) * 0.6f + sq.Next(f * 1.005) * 0.3f);
    return tone * env + air.Process(noise.White()) * env * 0.8f;
  }));
  Echo(s, 0.09, 0.3f, 0.35f);
  FadeEdges(s, 0.001, 0.05);
  Normalize(s, kPeak);
  return s;
}

// A heavy thump with a short crunch: landing hard.
Sound HardLand() {
  Osc thump(Osc::Sine);
  Noise noise(3);
  Biquad lp(Biquad::LowPass, 400), crunch(Biquad::BandPass, 1800, 1.0);
  auto s = Mono("hard_land", Render(0.55, [&](double t) {
    double f = 40 + 80 * std::exp(-t * 18);
    float n = noise.White();
    return thump.Next(f) * Perc(t, 0.002, 0.35) * 1.0f + lp.Process(n) * Perc(t, 0.001, 0.2) * 1.2f +
           crunch.Process(n) * Perc(t, 0.0005, 0.07) * 0.6f;
  }));
  FadeEdges(s, 0.0005, 0.05);
  Normalize(s, kPeak);
  return s;
}

// A hit, then a sad falling whine: the rider's death.
Sound Death() {
  Osc sq(Osc::Square), sub(Osc::Triangle), hit(Osc::Sine);
  Biquad lp(Biquad::LowPass, 2200);
  Noise noise(9);
  Biquad thud(Biquad::LowPass, 600);
  auto s = Mono("death", Render(1.4, [&](double t) {
    double u = std::min(t / 1.2, 1.0);
    double f = 520 * std::pow(0.2, u) * (1 + 0.03 * std::sin(2 * kPi * 6 * t));
    float whine = lp.Process(sq.Next(f) * 0.35f + sub.Next(f * 0.5) * 0.5f) * Adsr(t, 0.05, 0.2, 0.8f, 0.3, 1.1);
    float impact = (hit.Next(70 + 60 * std::exp(-t * 25)) + thud.Process(noise.White())) * Perc(t, 0.001, 0.3);
    return whine + impact * 0.9f;
  }));
  Reverb(s, 0.3f, 0.5f, 0.25f);
  FadeEdges(s, 0.0005, 0.1);
  Normalize(s, kPeak);
  return s;
}

// Pedalling: a freewheel ticking at cadence over tyre hum and a breath of air, two pedal
// strokes long. Everything repeats with the loop's period, so it loops without a seam.
Sound PedalLoop() {
  const double period = 1.0;
  const size_t n = size_t(period * kRate);
  Noise noise(17);
  std::vector<float> cyclicNoise(n);
  for (auto& v : cyclicNoise) v = noise.White();
  Sound dry{"pedal_loop", 1, std::vector<float>(n)};
  // Ratchet ticks: 12 per stroke, louder at the push of each pedal.
  Noise rnd(29);
  for (int k = 0; k < 24; ++k) {
    double at = k * period / 24;
    float accent = (k % 12 == 0) ? 1.0f : 0.55f + 0.1f * rnd.Uniform(0, 1);
    Biquad bp(Biquad::BandPass, 4200 + 300 * rnd.Uniform(-1, 1), 3.0);
    Noise click(100 + uint32_t(k));
    auto tick = Render(0.012, [&](double t) { return bp.Process(click.White()) * Perc(t, 0.0003, 0.006); });
    MixInto(dry, tick, at, accent * 1.6f, 0, true);
  }
  // Tyre hum and air, swelling with each stroke; filtered over three periods and the middle
  // one kept, so the filters have settled and the end meets the start.
  Biquad hum(Biquad::LowPass, 260, 0.9), air(Biquad::BandPass, 900, 0.5);
  Osc chain(Osc::Sine);
  std::vector<float> bed(n);
  for (size_t i = 0; i < 3 * n; ++i) {
    size_t j = i % n;
    double t = double(j) / kRate;
    float swell = 0.75f + 0.25f * float(std::cos(2 * kPi * 2 * t / period));
    float v = hum.Process(cyclicNoise[j]) * 1.2f + air.Process(cyclicNoise[j]) * 0.25f;
    float c = chain.Next(2.0 * 55 / period) * 0.05f;  // chain whirr, an exact multiple of the period
    if (i >= n && i < 2 * n) bed[j] = (v + c) * swell;
  }
  for (size_t i = 0; i < n; ++i) dry.samples[i] += bed[i];
  Normalize(dry, 0.7f);
  return dry;
}

}  // namespace

std::vector<Sound> RenderAll() {
  std::vector<Sound> all = {UiClick(),   Checkpoint(), Coin(),  GlassBreak(), Spring(),
                            SpringBomb(), SuperJump(), HardLand(), Death(),     PedalLoop()};
  for (Sound& track : RenderWorldTracks()) all.push_back(std::move(track));
  return all;
}

bool IsLoop(const Sound& s) { return s.name == "pedal_loop" || IsWorldTrack(s.name); }

}  // namespace synth
