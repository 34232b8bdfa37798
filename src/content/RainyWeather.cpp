/*
 * Saves the render settings and the sun's values on enable, replaces them with a fixed grey look,
 * and writes the saved ones back on disable.
 */
#include "content/RainyWeather.h"

void RainyWeather::OnEnable() {
  auto& rs = engine::RenderSettings::current();
  clear_ = rs;
  overcast_ = true;
  rs.skyTopColor = {0.36f, 0.40f, 0.46f, 1};
  rs.skyHorizonColor = {0.62f, 0.65f, 0.69f, 1};
  rs.ambientSkyColor = {0.56f, 0.59f, 0.65f, 1};
  rs.fogColor = {0.60f, 0.63f, 0.67f, 1};
  rs.fogStart = 25;
  rs.fogEnd = 170;
  rs.sunDisc = false;
  sun_ = engine::render_registry::Sun();
  if (engine::Light* sun = sun_.get()) {
    sunIntensity_ = sun->intensity;
    sunShadow_ = sun->shadowStrength;
    sun->intensity = 0.4f;
    sun->shadowStrength = 0.45f;
  }
}

void RainyWeather::OnDisable() {
  // Without an earlier OnEnable, clear_ holds no saved scene settings, and restoring it would
  // overwrite the current ones.
  if (!overcast_) return;
  overcast_ = false;
  engine::RenderSettings::current() = clear_;
  if (engine::Light* sun = sun_.get()) {
    sun->intensity = sunIntensity_;
    sun->shadowStrength = sunShadow_;
  }
}
