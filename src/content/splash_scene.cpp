/*
 * Builds the two short scenes shown before the game proper, a splash and a loading screen. Both
 * share the camera, the backdrop colour and the logo, and both end by creating an NW_load with the
 * delay for that scene. The splash also creates the managers and services that live for the whole
 * run, and does so before any of its visible parts.
 */
#include "content/splash_scene.h"

#include "content/ad_objects.h"
#include "content/service_objects.h"
#include "menu/LoadingBar.h"
#include "menu/NW_load.h"
#include "menu/UiAnimation.h"
#include "menu/myGradient.h"
#include "platform/render.h"
#include "platform/ui_build.h"
#include "state/GlobalManager.h"
#include "state/PlayerPrefManager.h"

using namespace engine;

namespace content {

namespace {

constexpr Color kBackdrop{0.04f, 0.05f, 0.10f, 1};
constexpr Color kBlue{0.16f, 0.52f, 0.95f, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.84f, 1};

// Clears to the same colour as the backdrop image, so no edge shows where the interface doesn't
// cover the screen.
void Camera2D() {
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClear::SolidColor;
  camera->backgroundColor = kBackdrop;
}

// A parking sign and the game's name in a gold gradient.
Transform& Logo(Transform& root, float y) {
  // Only the vertical offset differs between the scenes; the sign hangs from the top of this
  // rectangle and the name stands near its bottom.
  RectTransform* logo = ui::CreateRect("Logo", root, ui::Place::At({0.5f, 0.5f}, {0, y}, {1200, 420}));
  UiImage* sign =
      ui::CreateImage("Sign", logo->transform(), ui::Place::At({0.5f, 1}, {0, 0}, {200, 200}, {0.5f, 1}), kBlue, 40);
  sign->raycastTarget = false;
  ui::CreateImage("Rim", sign->transform(), ui::Place::Fill(10), {1, 1, 1, 0.9f}, 32)->raycastTarget = false;
  ui::CreateImage("Face", sign->transform(), ui::Place::Fill(18), kBlue, 26)->raycastTarget = false;
  ui::CreateText("P", sign->transform(), ui::Place::Fill(), "P", 150, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  Text* name = ui::CreateText("Name", logo->transform(), ui::Place::At({0.5f, 0}, {0, 40}, {1200, 170}, {0.5f, 0}),
                              "CURBSIDE", 150, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
  name->raycastTarget = false;
  auto* gradient = name->gameObject()->AddComponent<myGradient>();
  gradient->topColor = {255, 226, 120, 255};
  gradient->bottomColor = {255, 128, 24, 255};
  logo->gameObject()->AddComponent<UiAnimation>()->duration = 0.6f;
  return logo->transform();
}

}  // namespace

void BuildSplashScene() {
  // Objects that live for the whole run, and the move of earlier releases' keys, which runs before
  // anything reads the store.
  GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
  GameObject::Create("PlayerPrefManager")->AddComponent<PlayerPrefManager>();
  BuildRunServices();
  BuildAdObjects();
  BuildGenericNotification();
  Camera2D();
  Canvas* canvas = ui::CreateCanvas("SplashCanvas");
  ui::CreateImage("Backdrop", canvas->transform(), ui::Place::Fill(), kBackdrop)->raycastTarget = false;
  Logo(canvas->transform(), 40);
  ui::CreateText("Tagline", canvas->transform(), ui::Place::At({0.5f, 0}, {0, 120}, {1200, 60}, {0.5f, 0}),
                 "A CAR PARKING GAME", 40, kMuted, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  GameObject::Create("Splash")->AddComponent<NW_load>()->delay = kSplashDelay;
}

void BuildLoadingScene() {
  Camera2D();
  Canvas* canvas = ui::CreateCanvas("LoadingCanvas");
  ui::CreateImage("Backdrop", canvas->transform(), ui::Place::Fill(), kBackdrop)->raycastTarget = false;
  Logo(canvas->transform(), 90);
  UiImage* track = ui::CreateImage("Track", canvas->transform(),
                                   ui::Place::At({0.5f, 0}, {0, 200}, {900, 36}, {0.5f, 0}), {1, 1, 1, 0.15f}, 18);
  track->raycastTarget = false;
  // Both horizontal anchors are 0, so the fill starts with no width while spanning the track's
  // full height. LoadingBar receives its rectangle below.
  UiImage* fill =
      ui::CreateImage("Fill", track->transform(), ui::Place::Anchors({0, 0}, {0, 1}), {1, 0.62f, 0.15f, 1}, 18);
  fill->raycastTarget = false;
  ui::CreateText("Label", canvas->transform(), ui::Place::At({0.5f, 0}, {0, 260}, {900, 60}, {0.5f, 0}), "LOADING...",
                 40, kMuted, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  auto* bar = GameObject::Create("LoadingBar")->AddComponent<LoadingBar>();
  // The bar and the NW_load below take the same constant, so the bar's running time and the delay
  // before loading stay equal when it is changed.
  bar->seconds = kLoadingDelay;
  bar->fill = fill->GetComponent<RectTransform>();
  GameObject::Create("Loading")->AddComponent<NW_load>()->delay = kLoadingDelay;
}

}  // namespace content
