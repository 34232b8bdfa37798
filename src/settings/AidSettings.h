// The accessibility switches of the settings panel, kept in the save store: larger driving
// controls, a parking spot marked by shape and pattern as well as colour, and the slow-speed assist
// that holds the car to the slow speed class in tight places. Whatever follows a switch (the HUD,
// the spot, the assist) reads it here and joins `changed`.
#pragma once

#include "platform/engine.h"

class AidSettings : public engine::ComponentOf<AidSettings> {
 public:
  // NorthUp: the top view keeps north up the screen instead of the car's heading.
  enum class Switch { LargeControls, ColourSafeSpot, SlowAssist, NorthUp };
  static constexpr int kSwitches = 4;

  static bool On(Switch which);
  static void Set(Switch which, bool on);
  static void Toggle(Switch which) { Set(which, !On(which)); }
  // Told of every switch turned, with the switch.
  static engine::HandlerList<Switch> changed;

  // -- Set by the scene: the marked and unmarked indicator of each switch, in Switch order.
  engine::ObjectHandle dots[kSwitches], antiDots[kSwitches];

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  void OnDestroy() override;
  void ShowIndicators();

 private:
  engine::HandlerToken token_ = 0;
};
