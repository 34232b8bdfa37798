#include "camera/RainyWeather.h"

#include <algorithm>

namespace {

// The setting's own sky under cloud: greyed and dimmed, so a rainy harbour still reads as the
// harbour and a rainy dusk as dusk.
engine::Color Overcast(engine::Color c, engine::Color grey, float dim) {
  // The cloud is as dark as the sky it covers: a night stays a night.
  float light = std::min(1.0f, 2.0f * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b));
  auto mix = [&](float a, float g) { return (a * 0.45f + g * light * 0.55f) * dim; };
  return {mix(c.r, grey.r), mix(c.g, grey.g), mix(c.b, grey.b), c.a};
}

}  // namespace

void RainyWeather::OnEnable() {
  auto& rs = engine::RenderSettings::current();
  clear_ = rs;
  overcast_ = true;
  rs.skyTopColor = Overcast(clear_.skyTopColor, {0.36f, 0.40f, 0.46f, 1}, 0.9f);
  rs.skyHorizonColor = Overcast(clear_.skyHorizonColor, {0.62f, 0.65f, 0.69f, 1}, 0.92f);
  rs.ambientSkyColor = Overcast(clear_.ambientSkyColor, {0.56f, 0.59f, 0.65f, 1}, 0.95f);
  rs.fogColor = Overcast(clear_.fogColor, {0.60f, 0.63f, 0.67f, 1}, 0.92f);
  rs.fogStart = 25;
  rs.fogEnd = 170;
  rs.sunDisc = false;
  sun_ = engine::render_registry::Sun();
  if (engine::Light* sun = sun_.get()) {
    sunIntensity_ = sun->intensity;
    sunShadow_ = sun->shadowStrength;
    sun->intensity = sunIntensity_ * 0.42f;
    sun->shadowStrength = 0.45f;
  }
}

void RainyWeather::OnDisable() {
  if (!overcast_) return;
  overcast_ = false;
  engine::RenderSettings::current() = clear_;
  if (engine::Light* sun = sun_.get()) {
    sun->intensity = sunIntensity_;
    sun->shadowStrength = sunShadow_;
  }
}
