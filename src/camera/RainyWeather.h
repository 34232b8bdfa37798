// On the rain effect the chase camera carries: while the effect is shown (the camera decided the
// level is rainy) the sky is overcast, the fog closer and the sun weak; hiding it brings back the
// sky it found. The weather's look thus follows the camera's decision whenever it is made.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

class RainyWeather : public engine::ComponentOf<RainyWeather> {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::RenderSettings clear_;
  engine::Handle<engine::Light> sun_;
  float sunIntensity_ = 1, sunShadow_ = 0.75f;
  bool overcast_ = false;
};
