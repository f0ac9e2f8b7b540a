// ParticleSimulation: a fixed pool of particles with the emission rules of one emitter:
// lifetime, speed, size, spin and colour drawn at birth from ranges, then gravity, drag,
// colour over life and size over life. No rendering here and nothing of the scene, so the
// 3D emitter (ParticleSystem) and the interface one (UIParticleSystem) share it, and tests
// step it by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class EmitShape { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3, Circle = 4 };

// A value drawn uniformly between two ends at each birth.
struct FloatRange {
  float min = 1, max = 1;
  void Reflect(FieldVisitor& v) {
    v("min", min);
    v("max", max);
  }
};

struct ParticleBurst {
  float time = 0;  // seconds after the emitter starts
  int count = 10;
  void Reflect(FieldVisitor& v) {
    v("time", time);
    v("count", count);
  }
};

// Everything an emitter's particles do; the template's fields.
struct ParticleSettings {
  int maxParticles = 64;            // the pool: births beyond it are skipped
  float duration = 1;               // seconds of emission per cycle
  bool loop = false;                // emission starts over after `duration`
  float rateOverTime = 0;           // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  FloatRange lifetime{0.6f, 1.0f};  // seconds
  FloatRange speed{1, 3};           // along the shape's direction, units per second
  FloatRange size{0.2f, 0.4f};      // units (pixels for the interface)
  FloatRange spin{0, 0};            // degrees per second, either way
  Color colorA = Color::white();    // each particle is born between the two
  Color colorB = Color::white();
  Color endColor = Color(1, 1, 1, 0);  // multiplied in over the life, from white at birth
  float endSize = 1;                // size multiplier at the end of the life (linear)
  float peakSize = 1;               // size multiplier at a quarter of the life (pop-in)
  Vector3 gravity{0, -9.81f, 0};    // units per second squared, in the emitter's space
  float drag = 0;                   // share of the velocity lost per second
  EmitShape shape = EmitShape::Sphere;
  float radius = 0.2f;              // sphere, hemisphere, circle, cone base
  float angle = 25;                 // cone half angle in degrees, around +Y
  Vector3 box{1, 1, 1};             // box size, particles leave along +Y
  void Reflect(FieldVisitor& v);
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0, lifetime = 1;
  float size = 0.3f;
  float rotation = 0, spin = 0;  // degrees
  Color color;                   // at birth
  bool alive = false;
  // 0 at birth, 1 at the end.
  float Life() const { return lifetime > 0 ? age / lifetime : 1; }
};

class ParticleSimulation {
 public:
  explicit ParticleSimulation(std::uint32_t seed = 1) : rng(seed ? seed : 1) {}
  // `seed` when it is set; 0 draws the next of a stream shared by every emitter, so that
  // emitters left unseeded differ from each other.
  static std::uint32_t SeedOf(int seed);

  // Starts a cycle from time 0 (bursts due again); living particles stay.
  void Play();
  // No more births; living particles finish their lives.
  void Stop() { emitting = false; }
  // Kills every particle and stops.
  void Clear();
  bool IsEmitting() const { return emitting; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return emitting || liveCount > 0; }
  int ParticleCount() const { return liveCount; }

  // Births `count` particles now at `origin`, their shape turned by `rotation`.
  void Emit(const ParticleSettings& s, int count, const Vector3& origin, const Quaternion& rotation);
  // Advances by `dt` seconds: births due by rate and bursts, ageing, motion, deaths.
  void Step(const ParticleSettings& s, float dt, const Vector3& origin, const Quaternion& rotation);

  // The pool; only entries with `alive` count.
  const std::vector<Particle>& Particles() const { return pool; }
  // A particle's colour and size now, after colour and size over life.
  static Color ColorOf(const ParticleSettings& s, const Particle& p);
  static float SizeOf(const ParticleSettings& s, const Particle& p);

 private:
  float Uniform(float a, float b);
  Vector3 InsideSphere();
  void Birth(const ParticleSettings& s, const Vector3& origin, const Quaternion& rotation);

  std::vector<Particle> pool;
  int liveCount = 0;
  bool emitting = false;
  float time = 0;       // within the cycle
  float rateDebt = 0;   // fractional births carried to the next step
  size_t nextBurst = 0;
  std::uint32_t rng;
};

}  // namespace engine
