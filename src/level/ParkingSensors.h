// The parking sensors of the player's car: a few ray casts from the faces of the car's body measure
// the gap to the nearest obstacle at the front and the rear (and at the sides with the all-round
// item), and the reversing beeper sounds faster as the nearest gap closes, a continuous tone under
// 0.3 m. The garage's sensor items reach further and add sides; a car without one has the basic
// front and rear pair. Parking points are what the car drives to, not obstacles: a ray that meets
// one ends there.
#pragma once

#include <array>
#include <limits>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"

class ParkingSensors : public engine::ComponentOf<ParkingSensors> {
 public:
  enum Side { Front = 0, Rear = 1, Left = 2, Right = 3 };
  static constexpr int kSides = 4;
  static constexpr float kNone = std::numeric_limits<float>::infinity();

  // How far each side's sensor reaches (m); 0 where the item has none.
  struct Fit {
    std::array<float, kSides> reach{};
    bool Has(Side side) const { return reach[size_t(side)] > 0; }
  };
  // The fit of a garage sensor item: 0 (no item) the basic front and rear pair, 1 a longer front,
  // 2 long front and rear, 3 all round. Numbers outside 0..3 get the basic pair.
  static Fit FitFor(int sensorItem);

  // Below this gap the beeper holds one continuous tone.
  static constexpr float kContinuousGap = 0.3f;
  // Seconds from the start of one beep to the next for a measured gap (m): shorter as the gap
  // closes, 0 for the continuous tone, negative for silence (nothing measured).
  static float BeepPeriod(float gap);

  Fit fit = FitFor(0);
  // The reversing beeper the sensors sound; null for silent sensors.
  engine::Handle<engine::AudioSource> beeper;
  // Off while the level does not take driving (parked, a result panel up): no readings, no sound.
  bool active = true;

  // The gap (m) from the body to the nearest obstacle on that side within its reach; kNone when
  // nothing is there or the side has no sensor.
  float gap(Side side) const { return gaps_[size_t(side)]; }
  // The least of the four.
  float nearest() const;
  // Beeps started since the sensors came on (the continuous tone counts once per restart).
  int beepsStarted() const { return beeps_; }

  // Measures now (the frame does it by itself).
  void Measure();

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  // The gap along one ray from inside the body, `inset` m behind the face, or kNone.
  float Cast(engine::Vec3 origin, engine::Vec3 direction, float inset, float reach) const;
  bool ReadBody();
  void Sound(float dt);
  void Silence();

  engine::Handle<engine::Transform> bodyBox_;  // the object of the car's body collider
  engine::Vec3 boxCenter_{0, 0, 0}, boxHalf_{0, 0, 0};
  engine::Handle<engine::Rigidbody> body_;
  std::array<float, kSides> gaps_{kNone, kNone, kNone, kNone};
  float sinceMeasure_ = 1e9f;
  float sinceBeep_ = 1e9f;
  bool sounding_ = false;
  int beeps_ = 0;
};
