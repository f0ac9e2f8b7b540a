#include "tools/sounds/Music.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr float kPeak = 0.89f;  // -1 dBFS

// What makes one world's track: tempo, harmony, instruments and groove. Every voice wraps
// round the end of the loop, and the effects run over two copies of which the second is
// kept, so the last sample leads into the first as any two neighbours do.
struct Song {
  const char* name;
  double bpm;
  int bars;
  int chords[4][4];           // midi notes of the four chords, root first (-1: none)
  int scale[8];               // the lead's notes, low to high
  int phrases[4][8];          // scale degrees per eighth over each chord; -1 rests
  Osc::Shape lead = Osc::Square;
  float leadDecay = 0;        // > 0: plucked (seconds to -60 dB); 0: held
  float leadGain = 0.15f;
  double leadCutoff = 2600;
  int higherFrom = -1;        // the bar the lead steps up from (-1: halfway through)
  Osc::Shape bass = Osc::Saw;
  double bassCutoff = 520;
  float bassGain = 0.42f;
  bool fourOnTheFloor = false;
  bool halfTimeSnare = false;
  bool sixteenthHats = false;
  bool fills = false;         // a snare on the last off-beat of every fourth bar
  float kickGain = 0.85f, snareGain = 0.42f, hatGain = 0.18f, offHatGain = 0.1f;
  uint32_t seed = 77;         // the drums' noise
  bool arpeggio = false;      // sixteenth-note arpeggio of the chord over the pad
  float padGain = 0.07f;
  float reverbMix = 0.35f;
  float echoMix = 0.2f;
  int introBars = 2;
};

Sound RenderSong(const Song& g) {
  const double beat = 60 / g.bpm, bar = 4 * beat;
  const double length = g.bars * bar;
  Sound s{g.name, 2, std::vector<float>(size_t(length * kRate) * 2)};
  Noise noise(g.seed);
  const auto [kick, snare, hat] = RenderDrums(noise);
  for (int b = 0; b < g.bars; ++b) {
    const double t0 = b * bar;
    const bool intro = b < g.introBars;
    for (int q = 0; q < 4; ++q) {
      bool k = g.fourOnTheFloor ? true : (q == 0 || q == 2);
      if (!intro && k) MixInto(s, kick, t0 + q * beat, g.kickGain, 0, true);
      bool sn = g.halfTimeSnare ? q == 2 : (q == 1 || q == 3);
      if (!intro && sn) MixInto(s, snare, t0 + q * beat, g.snareGain, 0.1f, true);
    }
    const int hats = g.sixteenthHats ? 16 : 8;
    for (int e = 0; e < hats; ++e)
      MixInto(s, hat, t0 + e * bar / hats, e % 2 ? g.offHatGain : g.hatGain, -0.3f, true);
    if (g.fills && b % 4 == 3 && !intro) MixInto(s, snare, t0 + 3.5 * beat, 0.3f, 0.1f, true);
  }
  // Bass on the eighths: root, the octave on the last one.
  for (int b = 0; b < g.bars; ++b) {
    const int root = g.chords[b % 4][0];
    for (int e = 0; e < 8; ++e) {
      const int midi = root - 12 + (e == 7 ? 12 : 0);
      Osc o(g.bass);
      Biquad lp(Biquad::LowPass, g.bassCutoff, 1.2);
      const double hold = beat / 2 * 0.8;
      auto note = Render(hold + 0.05, [&](double t) {
        return lp.Process(o.Next(Note(midi))) * Adsr(t, 0.005, 0.08, 0.6f, 0.05, hold);
      });
      MixInto(s, note, b * bar + e * beat / 2, g.bassGain, 0, true);
    }
  }
  // Pad: the chord for the bar, soft detuned triangles; or an arpeggio of it.
  for (int b = 0; b < g.bars; ++b) {
    const auto& c = g.chords[b % 4];
    if (g.arpeggio) {
      const int notes = c[3] < 0 ? 3 : 4;
      for (int e = 0; e < 16; ++e) {
        const int midi = c[e % notes] + 12;
        Osc o(Osc::Square);
        Biquad lp(Biquad::LowPass, 2600, 0.9);
        auto note = Render(beat / 4 + 0.05, [&](double t) { return lp.Process(o.Next(Note(midi))) * Perc(t, 0.002, 0.18); });
        MixInto(s, note, b * bar + e * beat / 4, 0.08f, (e % 2 ? 0.4f : -0.4f), true);
      }
    }
    for (int midi : c) {
      if (midi < 0) continue;
      for (double detune : {-0.003, 0.003}) {
        Osc o(Osc::Triangle);
        Biquad lp(Biquad::LowPass, 1800);
        auto note = Render(bar + 0.3, [&](double t) {
          return lp.Process(o.Next(Note(midi + 12) * (1 + detune))) * Adsr(t, 0.25, 0.5, 0.7f, 0.3, bar - 0.05);
        });
        MixInto(s, note, b * bar, g.padGain, detune < 0 ? -0.5f : 0.5f, true);
      }
    }
  }
  // Lead: a phrase per chord from the intro on; the second half sits a step higher.
  const int higherFrom = g.higherFrom >= 0 ? g.higherFrom : g.bars / 2 + g.introBars / 2;
  for (int b = g.introBars; b < g.bars; ++b) {
    for (int e = 0; e < 8; ++e) {
      int deg = g.phrases[b % 4][e];
      if (deg < 0) continue;
      if (b >= higherFrom) deg = std::min(deg + 1, 7);
      const int midi = g.scale[deg];
      Osc o(g.lead), v(Osc::Sine), bell(Osc::Sine);
      Biquad lp(Biquad::LowPass, g.leadCutoff);
      const double hold = beat / 2 * 0.85;
      const double len = g.leadDecay > 0 ? g.leadDecay : hold + 0.1;
      auto note = Render(len, [&](double t) {
        double vib = 1 + 0.004 * v.Next(5.5) * std::min(t / 0.15, 1.0);
        float env = g.leadDecay > 0 ? Perc(t, 0.002, g.leadDecay) : Adsr(t, 0.01, 0.1, 0.6f, 0.1, hold);
        float tone = lp.Process(o.Next(Note(midi) * vib));
        if (g.lead == Osc::Sine) tone += 0.3f * bell.Next(Note(midi) * 2.76) * Perc(t, 0.001, len * 0.3);
        return tone * env;
      });
      MixInto(s, note, b * bar + e * beat / 2, g.leadGain, 0.2f, true);
    }
  }
  Sound twice{g.name, 2, s.samples};
  twice.samples.insert(twice.samples.end(), s.samples.begin(), s.samples.end());
  Echo(twice, beat * 0.75, 0.25f, g.echoMix);
  Reverb(twice, 0.5f, 0.5f, g.reverbMix);
  s.samples.assign(twice.samples.begin() + std::ptrdiff_t(s.samples.size()), twice.samples.end());
  Normalize(s, kPeak);
  return s;
}

// Bright and easy, thirty-two seconds at 120 bpm: C G Am F with a square lead and fills.
Song Meadow() {
  Song g{"music_meadow", 120, 16,
         {{48, 52, 55, -1}, {43, 47, 50, -1}, {45, 48, 52, -1}, {41, 45, 48, -1}},  // C G Am F
         {72, 74, 76, 79, 81, 84, 86, 88},                                          // C major pentatonic
         {{2, -1, 3, 2, 1, 0, 1, 2}, {1, -1, 3, -1, 4, 3, 1, -1}, {0, 2, 4, 5, 4, 2, 0, -1}, {0, -1, 1, 2, 3, -1, 2, 1}}};
  g.leadGain = 0.16f;
  g.leadCutoff = 2400;
  g.higherFrom = 10;
  g.bassCutoff = 500;
  g.bassGain = 0.45f;
  g.fills = true;
  g.kickGain = 0.9f;
  g.snareGain = 0.45f;
  g.hatGain = 0.2f;
  g.offHatGain = 0.12f;
  g.seed = 41;
  return g;
}

// Dusty and twangy: A minor walking down to E, plucked saw lead, half-time drums.
Song Canyon() {
  Song g{"music_canyon", 96, 12,
         {{45, 48, 52, -1}, {43, 47, 50, -1}, {41, 45, 48, -1}, {40, 44, 47, -1}},  // Am G F E
         {69, 72, 74, 76, 79, 81, 84, 86},                                          // A minor pentatonic
         {{0, -1, 2, 3, 2, -1, 0, 1}, {1, -1, 3, -1, 4, 3, 1, -1}, {0, 2, 3, 5, 3, 2, 0, -1}, {1, -1, 1, 2, 4, -1, 3, 2}}};
  g.lead = Osc::Saw;
  g.leadDecay = 0.35f;
  g.leadGain = 0.16f;
  g.halfTimeSnare = true;
  g.reverbMix = 0.45f;
  return g;
}

// Clear and still: major sevenths, a bell lead, soft sparse drums.
Song Glacier() {
  Song g{"music_glacier", 84, 12,
         {{50, 54, 57, 61}, {47, 50, 54, 57}, {43, 47, 50, 54}, {45, 49, 52, 55}},  // Dmaj7 Bm7 Gmaj7 A7
         {74, 76, 78, 81, 83, 86, 88, 90},                                          // D major pentatonic
         {{2, -1, -1, 3, 4, -1, 2, -1}, {1, -1, 0, -1, 2, -1, 1, -1}, {3, -1, 4, 5, 4, -1, 2, -1}, {1, 2, -1, 3, -1, 1, 0, -1}}};
  g.lead = Osc::Sine;
  g.leadDecay = 0.9f;
  g.leadGain = 0.2f;
  g.halfTimeSnare = true;
  g.padGain = 0.09f;
  g.reverbMix = 0.6f;
  g.echoMix = 0.3f;
  return g;
}

// Night city: F minor, four on the floor, sixteenth hats and an arpeggiator.
Song Skyline() {
  Song g{"music_skyline", 126, 16,
         {{53, 56, 60, -1}, {49, 53, 56, -1}, {56, 60, 63, -1}, {51, 55, 58, -1}},  // Fm Db Ab Eb
         {65, 68, 70, 72, 75, 77, 80, 82},                                          // F minor pentatonic
         {{3, -1, 3, 2, -1, 1, 2, -1}, {0, -1, 1, 2, 3, -1, 2, 1}, {2, 3, 4, -1, 4, 3, 2, -1}, {1, -1, 2, -1, 1, 0, -1, -1}}};
  g.lead = Osc::Square;
  g.leadGain = 0.13f;
  g.bass = Osc::Square;
  g.fourOnTheFloor = true;
  g.sixteenthHats = true;
  g.arpeggio = true;
  g.padGain = 0.05f;
  g.reverbMix = 0.3f;
  return g;
}

}  // namespace

std::vector<Sound> RenderWorldTracks() {
  return {RenderSong(Meadow()), RenderSong(Canyon()), RenderSong(Glacier()), RenderSong(Skyline())};
}

bool IsWorldTrack(const std::string& name) {
  return name == "music_meadow" || name == "music_canyon" || name == "music_glacier" || name == "music_skyline";
}

}  // namespace synth
