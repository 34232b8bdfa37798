// Particles on the game clock. Each system has its own random stream, so effects never disturb the
// game's shared random numbers (level set-up and rain decisions stay reproducible).
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/time.h"

namespace engine {

// The top 24 bits times 2^-24 fit a float exactly, so the result runs from 0 to 16777215/16777216
// and never reaches 1. A zero state would stay zero, so rng_ must start non-zero.
float ParticleSystem::Rand01() {
  // xorshift32: cheap and good enough for spray.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Calling it while already playing keeps the cycle time but fires another burst.
void ParticleSystem::Play() {
  if (!playing_) cycleTime_ = 0;
  playing_ = true;
  if (burstCount > 0) Emit(burstCount);
}

// Ends emission only; living particles go on moving until their lifetime is over.
void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int n) {
  for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  auto lerp = [this](float a, float b) { return a + (b - a) * Rand01(); };
  Particle p;
  Vec3 local((Rand01() - 0.5f) * shapeBox.x, (Rand01() - 0.5f) * shapeBox.y, (Rand01() - 0.5f) * shapeBox.z);
  Vec3 dir = glm::length(startDirection) > 1e-6f ? glm::normalize(startDirection) : Vec3(0, 1, 0);
  if (directionSpread > 0) {
    Vec3 jitter(Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1);
    // With a spread of 0.35 each axis shifts by up to 0.7 before the result is scaled back to unit
    // length.
    dir = glm::normalize(dir + jitter * (directionSpread * 2));
  }
  // World-space particles fix their position at birth, so they stay behind when the emitter moves.
  if (worldSpace) {
    p.position = transform().TransformPoint(local);
  } else {
    p.position = local;
  }
  p.velocity = dir * lerp(startSpeedMin, startSpeedMax);
  p.lifetime = std::max(lerp(startLifetimeMin, startLifetimeMax), 1e-3f);
  p.size = lerp(startSizeMin, startSizeMax);
  p.color = startColors.empty() ? Color{} : startColors[std::min(size_t(Rand01() * float(startColors.size())), startColors.size() - 1)];
  p.spin = Rand01() * 360;
  p.spinSpeed = (Rand01() * 2 - 1) * spinSpeedMax;
  particles_.push_back(p);
}

// Ages and removes particles, moves the rest, then emits, so new particles start at age 0 and
// first move in the next step.
void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) p.age += dt;
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // The clamp stops a long step from reversing motion: drag 1.6 over 1 s would give -0.6, and
  // becomes 0.
  float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.spin += p.spinSpeed * dt;
  }
  if (!playing_) return;
  // Carries the fraction over: 60 per second at 0.025 s gives 1.5, so one is emitted and 0.5
  // waits. The next step reaches 2 and emits two.
  emitDebt_ += rateOverTime * dt;
  int n = int(emitDebt_);
  emitDebt_ -= float(n);
  Emit(n);
  cycleTime_ += dt;
  if (cycleTime_ >= duration) {
    if (looping) {
      // Keeps the overshoot, so with a duration of 2 a cycle time of 2.25 becomes 0.25.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
    } else {
      playing_ = false;
    }
  }
}

// Particles are only ever drawn: a run that draws no frames (headless) leaves them where they are.
void ParticleSystem::Update() {
  if (Drawing::enabled()) Simulate(Time::deltaTime());
}

// At 1400 per second and at most 1.1 s of life, about 1540 drops exist at once, below the cap of
// 2400.
void ParticleSystem::ConfigureRain(ParticleSystem& p, Vec3 area) {
  p.playOnAwake = true;
  p.looping = true;
  p.rateOverTime = 1400;
  p.maxParticles = 2400;
  p.shapeBox = area;
  p.startLifetimeMin = 0.8f;
  p.startLifetimeMax = 1.1f;
  p.startSpeedMin = 13;
  p.startSpeedMax = 17;
  p.startDirection = {0.08f, -1, 0.05f};
  p.directionSpread = 0.01f;
  p.startSizeMin = 0.012f;
  p.startSizeMax = 0.02f;
  p.startColors = {Color{0.78f, 0.84f, 0.92f, 0.42f}};
  p.gravity = {0, -2, 0};
  p.worldSpace = true;
  p.look = Look::Streak;
  p.streakLength = 0.045f;
}

// One play emits 260 at once and about 96 more over 1.6 s, which fits the cap of 600.
void ParticleSystem::ConfigureConfetti(ParticleSystem& p) {
  p.playOnAwake = true;
  p.looping = false;
  p.duration = 1.6f;
  p.burstCount = 260;
  p.rateOverTime = 60;
  p.maxParticles = 600;
  p.shapeBox = {1.2f, 0.2f, 1.2f};
  p.startLifetimeMin = 2.8f;
  p.startLifetimeMax = 4.0f;
  p.startSpeedMin = 6;
  p.startSpeedMax = 11;
  p.startDirection = {0, 1, 0};
  p.directionSpread = 0.35f;
  p.startSizeMin = 0.09f;
  p.startSizeMax = 0.15f;
  p.startColors = {{0.98f, 0.26f, 0.33f, 1}, {1.0f, 0.78f, 0.12f, 1}, {0.22f, 0.74f, 0.98f, 1},
                   {0.36f, 0.89f, 0.42f, 1}, {0.85f, 0.38f, 0.98f, 1}, {1, 1, 1, 1}};
  p.spinSpeedMax = 540;
  p.gravity = {0, -7, 0};
  p.drag = 1.6f;
  p.worldSpace = true;
  p.look = Look::Confetti;
}

}  // namespace engine
