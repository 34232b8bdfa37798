/*
 * Switches a parking spot between its own material and a shared striped one, and shows a diamond
 * marker above it to match. Start takes note of the spot's own material, builds the marker and
 * subscribes to setting changes. Apply is the one place that reads the setting; Start, OnEnable
 * and the change handler all go through it. The marker is a separate object, so the spot has to
 * move, hide and destroy it itself.
 */
#include "level/ColourSafeSpot.h"

#include "platform/image.h"
#include "platform/ui.h"
#include "settings/AidSettings.h"

namespace {

constexpr float kMarkerHeight = 2.2f;  // m over the spot's touch box
constexpr engine::Color kStripeA{0.08f, 0.32f, 0.95f, 0.75f}, kStripeB{1.0f, 0.85f, 0.10f, 0.75f};

// Diagonal stripes; painted only when frames are drawn (headless runs hold an unpainted stand-in).
engine::TexturePtr Stripes() {
  if (!engine::Drawing::enabled()) return std::make_shared<engine::Texture>(nullptr, "SafeSpotStripes");
  constexpr int kSize = 64;
  auto image = std::make_shared<engine::Image>(kSize, kSize, engine::Rgba8{255, 255, 255, 255});
  // Each band is 16 pixels of x + y: a sum of 0 to 15 gives kStripeB, 16 to 31 gives kStripeA. The
  // pattern repeats every 32, which divides 64, so the tiled texture shows no seam.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image->SetPixel(x, y, engine::ToRgba8(((x + y) / 16) % 2 ? kStripeA : kStripeB));
  image->MarkChanged();
  return std::make_shared<engine::Texture>(image, "SafeSpotStripes");
}

engine::MaterialPtr MarkerMaterial() {
  static engine::MaterialPtr m = [] {
    auto material = engine::MakeMaterial("SafeSpotMarker", {1.0f, 0.85f, 0.10f, 1}, engine::Shading::Unlit);
    return material;
  }();
  return m;
}

}  // namespace

engine::MaterialPtr ColourSafeSpot::StripedMaterial() {
  // Built on the first call and then shared by the spots, so changing this material changes each
  // striped spot.
  static engine::MaterialPtr m = [] {
    auto material = engine::MakeMaterial("SafeSpot", {1, 1, 1, 1}, engine::Shading::Unlit);
    material->mainTexture = Stripes();
    material->mainTextureScale = {2, 2};
    material->transparent = true;
    material->doubleSided = true;
    return material;
  }();
  return m;
}

void ColourSafeSpot::Start() {
  // Must be read before Apply runs, or the stripes could be stored as the spot's own look.
  if (auto* look = GetComponent<engine::MeshRenderer>()) own_ = look->sharedMaterial();
  // A diamond over the spot: two square pyramids tip to tip. It stands on its own, outside the
  // level's objects (whose child layouts the level rules count on), and follows the spot.
  engine::GameObject* marker = engine::GameObject::Create("SafeSpotMarker");
  auto* top = engine::GameObject::Create("Top", &marker->transform());
  top->AddComponent<engine::MeshRenderer>(engine::meshes::Cone(0.55f, 0.0f, 0.7f, 4), std::vector<engine::MaterialPtr>{MarkerMaterial()});
  auto* bottom = engine::GameObject::Create("Bottom", &marker->transform());
  bottom->transform().SetLocalEulerAngles({180, 0, 0});
  bottom->AddComponent<engine::MeshRenderer>(engine::meshes::Cone(0.55f, 0.0f, 0.7f, 4), std::vector<engine::MaterialPtr>{MarkerMaterial()});
  marker_ = marker;
  // The handler holds a handle instead of `this`, so a call that arrives after the spot is gone
  // does nothing.
  token_ = AidSettings::changed.Add([self = engine::Handle<ColourSafeSpot>(this)](AidSettings::Switch which) {
    if (ColourSafeSpot* s = self.get(); s && which == AidSettings::Switch::ColourSafeSpot) s->Apply();
  });
  Apply();
}

void ColourSafeSpot::OnDestroy() {
  AidSettings::changed.Remove(token_);
  if (engine::GameObject* m = marker_.get()) engine::Destroy(m);
}

// Before Start has run, own_ and marker_ are empty and Apply only refreshes shown_.
void ColourSafeSpot::OnEnable() { Apply(); }

void ColourSafeSpot::OnDisable() {
  if (engine::GameObject* m = marker_.get()) m->SetActive(false);
}

void ColourSafeSpot::LateUpdate() {
  if (engine::GameObject* m = marker_.get(); m && shown_) m->transform().SetPosition(transform().position() + engine::Vec3(0, kMarkerHeight, 0));
}

void ColourSafeSpot::Apply() {
  shown_ = AidSettings::On(AidSettings::Switch::ColourSafeSpot);
  if (auto* look = GetComponent<engine::MeshRenderer>(); look && own_) look->SetSharedMaterial(shown_ ? StripedMaterial() : own_);
  if (engine::GameObject* m = marker_.get()) {
    // The setting can change while the spot is hidden; the marker must then stay hidden too.
    m->SetActive(shown_ && gameObject()->activeInHierarchy());
    m->transform().SetPosition(transform().position() + engine::Vec3(0, kMarkerHeight, 0));
  }
}
