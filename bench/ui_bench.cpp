// The interface's per-frame cost: the draw list of a driving HUD (about 60 elements, a dozen texts,
// rounded buttons) in a scene of 1,000 other objects, and one press-and-release on a button.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "platform/screen.h"
#include "platform/ui_build.h"
#include "runtime/engine.h"
#include "runtime/ui_system.h"

namespace {

using namespace engine;

// Both benchmarks call this after creating their Engine. The ten groups of a hundred props add
// objects to the scene but nothing to the HUD, which hangs under a single canvas.
void BuildLevelLikeScene() {
  for (int r = 0; r < 10; ++r) {
    GameObject* root = GameObject::Create("prop group");
    for (int i = 0; i < 100; ++i) GameObject::Create("prop", &root->transform());
  }
  Canvas* hud = ui::CreateCanvas("HUD");
  Transform& t = hud->transform();
  for (int i = 0; i < 12; ++i) {
    // Spreads twelve buttons over four columns and three rows: button 5 has column 1 and row 1, so
    // its anchor is (1/3, 0.5), and button 11 gets (1, 1).
    Vec2 anchor{(i % 4) / 3.0f, (i / 4) / 2.0f};
    ui::CreateButton(fmt::format("Btn{}", i), t, ui::Place::At(anchor, {0, 0}, {180, 120}), fmt::format("B{}", i));
    UiImage* icon = ui::CreateImage("Icon", t, ui::Place::At(anchor, {0, 140}, {64, 64}), {1, 1, 1, 1});
    ui::CreateImage("Badge", icon->transform(), ui::Place::At({1, 1}, {0, 0}, {24, 24}), {1, 0, 0, 1}, 12);
  }
  ui::CreateText("LevelPlate", t, ui::Place::At({0.5f, 1}, {0, -40}, {400, 80}), "Level 12", 56, {1, 1, 1, 1},
                 TextAnchor::MiddleCenter, true);
  ui::CreateSlider("Slider", t, ui::Place::At({0.5f, 0.5f}, {0, 0}, {600, 48}));
}

void BM_HudDrawList(benchmark::State& state) {
  Engine e;
  Screen::SetSize(1280, 720);
  UiSystem ui;
  BuildLevelLikeScene();
  ui.BuildDrawList({1280, 720});  // renders the texts once
  size_t vertices = 0;
  for (auto _ : state) {
    UiDrawList list = ui.BuildDrawList({1280, 720});
    // Starts again for each list, so the counter reports the vertices of one frame and not a sum
    // over the iterations.
    vertices = 0;
    for (const UiDrawBatch& b : list) vertices += b.vertices.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

void BM_HudPressAndRelease(benchmark::State& state) {
  Engine e;
  Screen::SetSize(1280, 720);
  UiSystem ui;
  BuildLevelLikeScene();
  // Looked up before the loop, so the timing covers pointer handling and not the search by name.
  Vec2 at = GameObject::Find("Btn5")->GetComponent<RectTransform>()->ScreenRect().center();
  for (auto _ : state) {
    // Up follows Down at the same point, so no iteration leaves a press held for the next.
    ui.HandlePointer({0, PointerPhase::Down, at, {0, 0}});
    ui.HandlePointer({0, PointerPhase::Up, at, {0, 0}});
  }
}
BENCHMARK(BM_HudPressAndRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
