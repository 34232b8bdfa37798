// The physics world's table of touching collider pairs, as plain data: fed the pairs that touch
// after each step, it says which contacts began and which ended. Some of the collision algorithms
// rebuild their points every step, so a resting or pushing contact can miss a step now and then; a
// pair ends only after kGraceSteps steps in a row without points, and one that comes back sooner
// is the same contact, not a new hit. Knows nothing of the physics engine or of who is told.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace engine {

class Collider;
class Rigidbody;

struct PairKey {
  unsigned long long a = 0, b = 0;  // collider serials (the order they joined the world), a < b
  friend bool operator==(const PairKey&, const PairKey&) = default;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct TrackedPair {
  PairKey key;
  Handle<Collider> a, b;  // a has serial key.a
  Handle<Rigidbody> bodyA, bodyB;
  bool trigger = false;
  bool qualifies = false;  // a solid pair reports only when a dynamic body takes part
  int missingSteps = 0;    // steps in a row without contact points
  // Contact details of the step it began (only for new pairs).
  Vec3 point{0, 0, 0}, normalOnB{0, 0, 0};  // normal points from b towards a
  float relativeSpeed = 0;
};

class ContactPairs {
 public:
  // Steps without points before a pair ends (0.1 s at the fixed step).
  static constexpr int kGraceSteps = 5;

  enum class EventKind { CollisionEnter, TriggerEnter, TriggerExit };
  struct Event {
    EventKind kind;
    TrackedPair pair;
  };

  // Whether the pair touched at the end of the last step (or is in its grace steps).
  bool Touching(const PairKey& key) const;
  // The step's pairs, any order, repeats allowed (the first of a key counts): the table moves on
  // by one step and returns the events in pair order, new pairs beginning and pairs past their
  // grace ending (only triggers report an end). The returned list lives until the next step.
  const std::vector<Event>& Step(std::vector<TrackedPair>& seen);
  // Forgets every pair of a collider (it left the world or found a new home) without events.
  void EraseCollider(unsigned long long serial);

  size_t size() const { return touching_.size(); }

 private:
  std::vector<TrackedPair> touching_;  // sorted by key
  std::vector<TrackedPair> merged_;
  std::vector<Event> events_;
};

}  // namespace engine
