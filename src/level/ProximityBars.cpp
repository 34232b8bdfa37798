/*
 * Late in each frame this reads the sensors, turns each side's gap into a count of lit segments,
 * and touches the HUD only where the fitted sides or a count changed. Both caches start at -1,
 * which no real value equals, so the first pass writes everything.
 */
#include "level/ProximityBars.h"

#include <algorithm>
#include <cmath>

#include "platform/object_helpers.h"
#include "platform/wiring.h"

int ProximityBars::LitSegments(float gap, float reach) {
  // Negated tests, so a NaN lights nothing, just like the infinite gap of an empty side.
  if (!(reach > 0) || !(gap < reach)) return 0;
  // With reach 1.5, gap 0.75 gives (1 - 0.5) * 4 = 2; gap 1.4 rounds 0.27 up to 1.
  return std::clamp(int(std::ceil((1 - std::max(gap, 0.0f) / reach) * kSegments)), 1, kSegments);
}

void ProximityBars::LateUpdate() {
  const ParkingSensors* s = sensors.get();
  int fitted = 0;
  for (int side = 0; side < ParkingSensors::kSides; ++side)
    if (s && s->fit.Has(ParkingSensors::Side(side))) fitted |= 1 << side;
  if (fitted != fitted_) {
    for (int side = 0; side < ParkingSensors::kSides; ++side) engine::Show(sides[size_t(side)], (fitted >> side) & 1);
    fitted_ = fitted;
  }
  for (int side = 0; side < ParkingSensors::kSides; ++side) {
    auto sd = ParkingSensors::Side(side);
    int n = s ? LitSegments(s->gap(sd), s->fit.reach[size_t(side)]) : 0;
    if (n == lit_[size_t(side)]) continue;
    lit_[size_t(side)] = n;
    for (int i = 0; i < kSegments; ++i)
      if (engine::UiImage* image = segments[size_t(side)][size_t(i)].get()) image->color = i < n ? litColors[size_t(i)] : dimColor;
  }
}

void ProximityBars::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(sides, "sides");
  wiring.NeedEach(segments[0], "segments");
  wiring.NeedEach(segments[1], "segments");
  wiring.NeedEach(segments[2], "segments");
  wiring.NeedEach(segments[3], "segments");
}
