// The colour-blind-safe look of a parking point: with the setting on, the touch box wears bold blue
// and yellow stripes instead of its tint, and a diamond marker floats over it, so the spot reads by
// shape and pattern as well as by colour. With the setting off the spot keeps its own look.
// The level puts it on each parking point.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

class ColourSafeSpot : public engine::ComponentOf<ColourSafeSpot> {
 public:
  // The shared striped material (one per run).
  static engine::MaterialPtr StripedMaterial();

  bool safeShown() const { return shown_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Apply();

 private:
  engine::MaterialPtr own_;
  engine::ObjectHandle marker_;
  engine::HandlerToken token_ = 0;
  bool shown_ = false;
};
