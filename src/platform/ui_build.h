// Conveniences for the builders of interface panels: objects with a RectTransform and the usual
// widget set-ups, one call each.
//
//   Canvas* hud = ui::CreateCanvas("HudCanvas");
//   Button* pause = ui::CreateButton("PauseBtn", hud->transform(), ui::Place::At({1, 1}, {-90, -90}, {120, 120}), "II");
//   ui::OnClick(pause, hud, &HudManager::myPauseGame);
//   Slider* music = ui::CreateSlider("MusicSlider", panel, ui::Place::At({0.5f, 0.5f}, {0, 40}, {600, 48}));
#pragma once

#include <string>
#include <utility>

#include "platform/ui_widgets.h"

namespace engine::ui {

// Where an element goes in its parent (see RectTransform).
struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 position{0, 0};  // anchoredPosition
  Vec2 size{100, 100};  // sizeDelta
  Vec2 pivot{0.5f, 0.5f};

  // A fixed size at one anchor point (the pivot follows the anchor unless given).
  static Place At(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, position, size, anchor}; }
  static Place At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) { return {anchor, anchor, position, size, pivot}; }
  // The parent's rectangle, inset on every side.
  static Place Fill(float inset = 0) { return {{0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset}, {0.5f, 0.5f}}; }
  // An anchor rectangle in fractions of the parent, offsets 0.
  static Place Anchors(Vec2 min, Vec2 max) { return {min, max, {0, 0}, {0, 0}, {0.5f, 0.5f}}; }
};

struct ButtonStyle {
  Color color{0.16f, 0.55f, 0.96f, 1};
  float cornerRadius = 24;
  Color labelColor{1, 1, 1, 1};
  int fontSize = 44;
  bool bold = true;
};

// A root canvas (reference resolution 1920×1080, matching width and height equally).
Canvas* CreateCanvas(std::string name, int sortingOrder = 0);
// An empty element.
RectTransform* CreateRect(std::string name, Transform& parent, const Place& place);
void Apply(RectTransform& rect, const Place& place);
UiImage* CreateImage(std::string name, Transform& parent, const Place& place, Color color, float cornerRadius = 0);
Text* CreateText(std::string name, Transform& parent, const Place& place, std::string text, int fontSize,
                 Color color = {1, 1, 1, 1}, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
// A rounded button with a centred label: the label is child 0, named "Text", and lets pointers
// through to the button.
Button* CreateButton(std::string name, Transform& parent, const Place& place, std::string label, const ButtonStyle& style = {});
// A horizontal slider: child 0 "Background", child 1 "Fill Area" holding "Fill", child 2
// "Handle Slide Area" holding "Handle".
Slider* CreateSlider(std::string name, Transform& parent, const Place& place, float value = 1,
                     Color fill = {0.16f, 0.55f, 0.96f, 1});

// A click on `button` calls `method` of `component`; the listener goes with the component.
template <class T, class R>
void OnClick(Button* button, T* component, R (T::*method)()) {
  button->onClick.AddListener(component, [h = Handle<T>(component), method] {
    if (T* c = h.get()) (c->*method)();
  });
}
// A click on `button` runs `action`; the listener goes with `owner`.
template <class F>
void OnClick(Button* button, const Component* owner, F action) {
  button->onClick.AddListener(owner, std::move(action));
}

}  // namespace engine::ui
