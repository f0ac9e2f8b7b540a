/*
 * Simulates the particles of one emitter in a pool of reusable slots. Play starts a cycle; each
 * Step then ages and moves the live particles and adds new ones from bursts and a steady rate,
 * through Emit and Birth. Settings, origin and rotation are passed in with each call. `liveCount`
 * has to agree with the `alive` flags, so Birth, Step and Clear change the two together. ColorOf
 * and SizeOf work out a particle's look from its age without changing it.
 */
#include "engine/particles/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

void ParticleSettings::Reflect(FieldVisitor& v) {
  v("maxParticles", maxParticles);
  v("duration", duration);
  v("loop", loop);
  v("rateOverTime", rateOverTime);
  v("bursts", bursts);
  v("lifetime", lifetime);
  v("speed", speed);
  v("size", size);
  v("spin", spin);
  v("colorA", colorA);
  v("colorB", colorB);
  v("endColor", endColor);
  v("endSize", endSize);
  v("peakSize", peakSize);
  v("gravity", gravity);
  v("drag", drag);
  v("shape", shape);
  v("radius", radius);
  v("angle", angle);
  v("box", box);
}

std::uint32_t ParticleSimulation::SeedOf(int seed) {
  static std::uint32_t next = 0x9E3779B9u;
  // A seed other than 0 is used as it is, so its effect repeats exactly. With 0, successive calls
  // step a shared sequence, so emitters get different streams.
  if (seed != 0) return static_cast<std::uint32_t>(seed);
  next = next * 1664525u + 1013904223u;
  return next;
}

float ParticleSimulation::Uniform(float a, float b) {
  // xorshift32: cheap, and each emitter keeps its own stream so effects do not draw from
  // (and shift) the game's shared generator.
  rng ^= rng << 13;
  // The shifts turn a state of 0 into 0 again, so `rng` must start from something else.
  rng ^= rng >> 17;
  rng ^= rng << 5;
  // The top 24 bits fit a float exactly, and dividing by 2^24 gives a fraction from 0 up to but
  // not including 1.
  return a + (b - a) * static_cast<float>(rng >> 8) / 16777216.0f;
}

// Draws points in the cube until one falls in the ball, which holds about 52% of it, so two tries
// are usual. The number of random draws therefore varies.
Vector3 ParticleSimulation::InsideSphere() {
  for (;;) {
    Vector3 p(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
    if (p.sqrMagnitude() <= 1) return p;
  }
}

// Restarts the clock only; particles still alive from before play on.
void ParticleSimulation::Play() {
  emitting = true;
  time = 0;
  rateDebt = 0;
  nextBurst = 0;
}

void ParticleSimulation::Clear() {
  // The slots stay allocated for reuse.
  for (Particle& p : pool) p.alive = false;
  liveCount = 0;
  emitting = false;
}

void ParticleSimulation::Birth(const ParticleSettings& s, const Vector3& origin, const Quaternion& rotation) {
  // Grows only when every slot is in use, one at a time up to `maxParticles`.
  if (static_cast<int>(pool.size()) < s.maxParticles && liveCount == static_cast<int>(pool.size())) pool.emplace_back();
  auto slot = std::find_if(pool.begin(), pool.end(), [](const Particle& p) { return !p.alive; });
  if (slot == pool.end()) return;  // the pool is full: the birth is skipped
  Particle& p = *slot;
  Vector3 at, dir;
  switch (s.shape) {
    case EmitShape::Sphere: {
      dir = InsideSphere();
      // A vector this close to zero has no usable direction, so up stands in for it.
      dir = dir.sqrMagnitude() > 1e-8f ? dir.normalized() : Vector3::up();
      at = dir * (s.radius * Uniform(0, 1));
      break;
    }
    case EmitShape::Hemisphere: {
      dir = InsideSphere();
      // Folds the lower half of the ball onto the upper one.
      dir.y = std::abs(dir.y);
      dir = dir.sqrMagnitude() > 1e-8f ? dir.normalized() : Vector3::up();
      at = dir * (s.radius * Uniform(0, 1));
      break;
    }
    case EmitShape::Cone: {
      // Around +Y: a direction within the half angle, from a point on the base disc.
      const float a = Uniform(0, 2 * Mathf::PI);
      // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap. For a
      // half angle of 60 degrees the cosine runs from 0.5 to 1.
      const float tilt = std::acos(Uniform(std::cos(s.angle * Mathf::Deg2Rad), 1.0f));
      dir = Vector3(std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a));
      // The square root spreads births evenly over the disc; without it they would crowd the
      // centre.
      const float r = s.radius * std::sqrt(Uniform(0, 1));
      at = Vector3(r * std::cos(a), 0, r * std::sin(a));
      break;
    }
    case EmitShape::Box:
      at = Vector3(Uniform(-0.5f, 0.5f) * s.box.x, Uniform(-0.5f, 0.5f) * s.box.y, Uniform(-0.5f, 0.5f) * s.box.z);
      dir = Vector3::up();
      break;
    case EmitShape::Circle: {
      // In the XY plane (the interface's): outward from the centre.
      const float a = Uniform(0, 2 * Mathf::PI);
      dir = Vector3(std::cos(a), std::sin(a), 0);
      at = dir * (s.radius * Uniform(0, 1));
      break;
    }
  }
  p.position = origin + rotation * at;
  p.velocity = rotation * dir * Uniform(s.speed.min, s.speed.max);
  p.age = 0;
  p.lifetime = std::max(0.01f, Uniform(s.lifetime.min, s.lifetime.max));
  p.size = Uniform(s.size.min, s.size.max);
  p.rotation = Uniform(0, 360);
  // Half the particles turn the other way.
  p.spin = Uniform(s.spin.min, s.spin.max) * (Uniform(0, 1) < 0.5f ? -1.0f : 1.0f);
  p.color = Color::Lerp(s.colorA, s.colorB, Uniform(0, 1));
  p.alive = true;
  ++liveCount;
}

void ParticleSimulation::Emit(const ParticleSettings& s, int count, const Vector3& origin, const Quaternion& rotation) {
  for (int i = 0; i < count; ++i) Birth(s, origin, rotation);
}

void ParticleSimulation::Step(const ParticleSettings& s, float dt, const Vector3& origin, const Quaternion& rotation) {
  if (dt <= 0) return;
  // Ageing and motion first, so this step's births start where they are born.
  const float keep = std::max(0.0f, 1.0f - s.drag * dt);
  for (Particle& p : pool) {
    if (!p.alive) continue;
    p.age += dt;
    if (p.age >= p.lifetime) {
      p.alive = false;
      --liveCount;
      continue;
    }
    // The factor stops at 0, so strong drag halts a particle instead of reversing it: drag 2 with
    // a dt of 0.1 keeps 0.8 of the speed.
    p.velocity = (p.velocity + s.gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Particles already born keep moving after emission has ended.
  if (!emitting) return;
  const float before = time;
  time += dt;
  // Bursts in time order, each once per cycle.
  while (nextBurst < s.bursts.size() && s.bursts[nextBurst].time <= time) {
    Emit(s, s.bursts[nextBurst].count, origin, rotation);
    ++nextBurst;
  }
  const float emitTime = std::min(time, s.duration) - std::min(before, s.duration);
  // Carries fractions between steps: at a rate of 50 and a dt of 0.016 the debt is 0.8, so no
  // birth, then 1.6, so one birth with 0.6 left.
  rateDebt += s.rateOverTime * std::max(0.0f, emitTime);
  const int births = static_cast<int>(rateDebt);
  rateDebt -= static_cast<float>(births);
  Emit(s, births, origin, rotation);
  if (time >= s.duration) {
    if (s.loop) {
      // Keeps the overshoot, so cycles do not drift: 5.02 in a 5 second cycle goes on from 0.02.
      time -= s.duration;
      nextBurst = 0;
      // Bursts at the very start of the next cycle.
      while (nextBurst < s.bursts.size() && s.bursts[nextBurst].time <= time) {
        Emit(s, s.bursts[nextBurst].count, origin, rotation);
        ++nextBurst;
      }
    } else {
      emitting = false;
    }
  }
}

Color ParticleSimulation::ColorOf(const ParticleSettings& s, const Particle& p) {
  const float t = Mathf::Clamp01(p.Life());
  // A tint that runs from white to `endColor`, so the birth colour shows unchanged at first.
  const Color over = Color::Lerp(Color::white(), s.endColor, t);
  return Color(p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a);
}

float ParticleSimulation::SizeOf(const ParticleSettings& s, const Particle& p) {
  // Up to `peakSize` over the first quarter of the life, then towards `endSize`.
  const float t = Mathf::Clamp01(p.Life());
  // With a peak of 2 and an end of 0, k is 1.5 at t = 0.125, 2 at 0.25 and 1 at 0.625. Both
  // formulas give the peak at 0.25, so the size does not jump.
  const float k = t < 0.25f ? Mathf::Lerp(1.0f, s.peakSize, t / 0.25f)
                            : Mathf::Lerp(s.peakSize, s.endSize, (t - 0.25f) / 0.75f);
  return p.size * k;
}

}  // namespace engine
