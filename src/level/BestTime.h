// The Quick mode's lap clock on the HUD: the time since the level started and the level's best,
// and a new best stored the moment the car touches the spot (from the start to that touch).
#pragma once

#include "platform/engine.h"

class BestTime : public engine::ComponentOf<BestTime> {
 public:
  engine::ObjectHandle runningLabel;  // "12.3s"
  engine::ObjectHandle bestLabel;     // "BEST 10.5s", or "BEST --" before the first park
  engine::ObjectHandle newBest;       // shown when this park beat the best

  // The best for the stored mode's current level, 0 when there is none.
  static float Stored();
  // Keeps `seconds` when it beats the stored best (or there is none); true when kept.
  static bool Offer(float seconds);
  static std::string Text(float seconds);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowBest();
  int token_ = -1;
  bool parked_ = false;
  float parkedAt_ = 0;
};
