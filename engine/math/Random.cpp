/*
 * Draws all random results from one global xoshiro128** state. NextUInt is the only step that
 * advances it; value scales its bits to a float, and the ranges, vectors and rotations build on
 * those two. Seeding and restoring replace the state as a whole. Because the stream is shared,
 * adding or removing a draw in one place shifts every later result.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace engine {
namespace {

// Fixed start-up seed: unseeded runs are still reproducible.
constexpr std::uint32_t kDefaultSeed = 0x5EED1234u;

constexpr Random::State Seeded(std::uint32_t seed) {
  // splitmix64 spreads one 32-bit seed over the 128-bit state (never all zero).
  std::uint64_t z = seed;
  Random::State st{};
  for (int i = 0; i < 2; ++i) {
    z += 0x9E3779B97F4A7C15ull;
    std::uint64_t v = z;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    v ^= v >> 31;
    st.s[i * 2] = static_cast<std::uint32_t>(v);
    st.s[i * 2 + 1] = static_cast<std::uint32_t>(v >> 32);
  }
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
  return st;
}

// Constant-initialised, so other static initialisers may already draw from it.
constinit Random::State g_state = Seeded(kDefaultSeed);

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(std::uint32_t seed) { g_state = Seeded(seed); }
Random::State Random::state() { return g_state; }
void Random::SetState(const State& s) {
  g_state = s;
  // An all-zero state would emit zeros forever.
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state = Seeded(kDefaultSeed);
}

std::uint32_t Random::NextUInt() {
  // xoshiro128**
  std::uint32_t* s = g_state.s;
  // The result is taken from the old s[1], so it must be computed before the updates below change
  // it.
  std::uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::value() {
  // 24 bits fill a float mantissa exactly; dividing by 2^24 - 1 includes 1.0.
  return static_cast<float>(static_cast<double>(NextUInt() >> 8) / 16777215.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Equal bounds return without a draw, so the stream does not advance.
  if (minInclusive == maxExclusive) return minInclusive;
  bool swapped = maxExclusive < minInclusive;
  // 64-bit bounds keep hi - lo from overflowing, even for the full int range.
  std::int64_t lo = swapped ? maxExclusive : minInclusive;
  std::int64_t hi = swapped ? minInclusive : maxExclusive;
  auto span = static_cast<std::uint64_t>(hi - lo);
  // Multiply and shift scales 32 bits to [0, span): with span 10, a draw of 0x80000000 gives 5.
  // The span is below 2^32, so the product fits 64 bits.
  auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32);
  // Range(5, 2) has span 3 and counts down from 5, giving 5, 4 or 3.
  return static_cast<int>(swapped ? hi - offset : lo + offset);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Points in the square but outside the circle are redrawn, which keeps the density even; the
    // number of draws therefore varies.
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float sqr = p.sqrMagnitude();
    // Points within 0.01 of the centre are redrawn, as their direction is imprecise and zero has
    // none.
    if (sqr > 1e-4f) return p / std::sqrt(sqr);
  }
}

Quaternion Random::rotation() {
  // Uniform over rotations (Shoemake's subgroup method).
  float u1 = value(), u2 = value(), u3 = value();
  // The squares of a and b sum to 1, so the quaternion is already unit length up to rounding.
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  float t2 = 2.0f * Mathf::PI * u2, t3 = 2.0f * Mathf::PI * u3;
  return Quaternion(a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)).normalized();
}

}  // namespace engine
