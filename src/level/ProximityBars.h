// The HUD's proximity display: for each side of the car with a sensor, a row of segments that light
// from the outside in as the gap closes (green, green, amber, red), so the count and the colour both
// tell the distance. A side without a sensor is hidden.
#pragma once

#include <array>
#include <vector>

#include "level/ParkingSensors.h"
#include "platform/engine.h"
#include "platform/ui_widgets.h"

class ProximityBars : public engine::ComponentOf<ProximityBars> {
 public:
  static constexpr int kSegments = 4;
  // Segments lit for a gap on a side that reaches `reach` m: none beyond it, all of them at 0.
  static int LitSegments(float gap, float reach);

  // -- Set by the scene: per side (ParkingSensors::Side order) its group and its segments, outermost
  // first.
  std::array<engine::ObjectHandle, ParkingSensors::kSides> sides;
  std::array<std::array<engine::Handle<engine::UiImage>, kSegments>, ParkingSensors::kSides> segments;
  std::array<engine::Color, kSegments> litColors{{{0.25f, 0.9f, 0.35f, 1}, {0.25f, 0.9f, 0.35f, 1}, {1.0f, 0.72f, 0.12f, 1}, {1.0f, 0.22f, 0.16f, 1}}};
  engine::Color dimColor{1, 1, 1, 0.16f};

  // The sensors shown; set by the level once the car is placed.
  engine::Handle<ParkingSensors> sensors;

  int lit(ParkingSensors::Side side) const { return lit_[size_t(side)]; }

  void CheckWiring(engine::Wiring& wiring) const override;
  void LateUpdate() override;

 private:
  std::array<int, ParkingSensors::kSides> lit_{-1, -1, -1, -1};
  int fitted_ = -1;  // the sides shown, as bits
};
