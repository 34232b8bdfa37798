// On the level-complete panel: a moment after it first comes up, the level's interstitial (or the
// promotion in its place), then the panel's own animation.
#pragma once

#include "platform/engine.h"

class CompleteAdCall : public engine::ComponentOf<CompleteAdCall> {
 public:
  static constexpr float kAdDelay = 0.65f;
  static constexpr float kAnimationDelay = 0.22f;
  void Start() override;
  void compads();

 private:
  engine::Routine Sequence();
};
