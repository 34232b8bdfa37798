// Interface builder conveniences.
#include "platform/ui_build.h"

#include <algorithm>

namespace engine::ui {

// Builds interface elements as game objects with components and returns the component a caller
// configures next. The creators stack: a rect object is made under its parent and given its Place,
// images and texts add a graphic to such an object, and buttons and sliders are composed from
// those pieces. Composite widgets create the root first and hang the parts below it, because the
// parts are laid out relative to their parent. Names and label strings are taken by value and
// moved down the chain.
Canvas* CreateCanvas(std::string name, int sortingOrder) {
  GameObject* object = GameObject::Create(std::move(name));
  object->AddComponent<RectTransform>();
  Canvas* canvas = object->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

// Overwrites all five layout fields, so nothing from an earlier placement remains. The Transform's
// own position, rotation and scale are not touched.
void Apply(RectTransform& rect, const Place& place) {
  rect.anchorMin = place.anchorMin;
  rect.anchorMax = place.anchorMax;
  rect.anchoredPosition = place.position;
  rect.sizeDelta = place.size;
  rect.pivot = place.pivot;
}

RectTransform* CreateRect(std::string name, Transform& parent, const Place& place) {
  GameObject* object = GameObject::Create(std::move(name), &parent);
  RectTransform* rect = object->AddComponent<RectTransform>();
  Apply(*rect, place);
  return rect;
}

UiImage* CreateImage(std::string name, Transform& parent, const Place& place, Color color, float cornerRadius) {
  UiImage* image = CreateRect(std::move(name), parent, place)->gameObject()->AddComponent<UiImage>();
  image->color = color;
  image->cornerRadius = cornerRadius;
  return image;
}

Text* CreateText(std::string name, Transform& parent, const Place& place, std::string text, int fontSize, Color color,
                 TextAnchor alignment, bool bold) {
  Text* label = CreateRect(std::move(name), parent, place)->gameObject()->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  label->bold = bold;
  return label;
}

Button* CreateButton(std::string name, Transform& parent, const Place& place, std::string label, const ButtonStyle& style) {
  UiImage* background = CreateImage(std::move(name), parent, place, style.color, style.cornerRadius);
  GameObject* object = background->gameObject();
  Button* button = object->AddComponent<Button>();
  button->targetGraphic = background;
  Text* text = CreateText("Text", object->transform(), Place::Fill(), std::move(label), style.fontSize, style.labelColor,
                          TextAnchor::MiddleCenter, style.bold);
  // The label is drawn after the background and covers it, so as a raycast target it would be hit
  // first and Frame::Raycast would return the label's object instead of the button's.
  text->raycastTarget = false;
  return button;
}

Slider* CreateSlider(std::string name, Transform& parent, const Place& place, float value, Color fill) {
  // The height read below is resolved through the parent chain at the current screen size, so the
  // parent must already be attached and laid out as intended when this is called. A later change
  // of height does not resize the parts.
  RectTransform* root = CreateRect(std::move(name), parent, place);
  Transform& t = root->transform();
  // The parts are sized from the slider's height where it is built (anchored sliders have no fixed size).
  float height = std::max(root->rect().height, 1.0f);
  // The slider's own object takes the pointer over its whole rectangle.
  UiImage* hitArea = root->gameObject()->AddComponent<UiImage>();
  // Hit testing looks at the rectangle and raycastTarget, not at colour, so a fully transparent
  // image still receives the pointer.
  hitArea->color = {0, 0, 0, 0};
  // The radius is half of the band's height, which rounds the ends into half circles: a slider 20
  // high has a band 8 high and a radius of 4.
  UiImage* background = CreateImage("Background", t, Place::Anchors({0, 0.3f}, {1, 0.7f}), {1, 1, 1, 0.25f}, height * 0.2f);
  background->raycastTarget = false;

  RectTransform* fillArea = CreateRect("Fill Area", t, Place::Anchors({0, 0.3f}, {1, 0.7f}));
  UiImage* fillImage = CreateImage("Fill", fillArea->transform(), Place::Anchors({0, 0}, {1, 1}), fill, height * 0.2f);
  fillImage->raycastTarget = false;

  // The handle travels over the whole width; the slide area is inset by half a handle on each side
  // so the handle never sticks out of the slider.
  RectTransform* slideArea = CreateRect("Handle Slide Area", t, Place::Fill());
  // With a height of 20 and a width of 200, the slide area runs from 10 to 190.
  slideArea->Stretch(height / 2, 0, height / 2, 0);
  UiImage* handle = CreateImage("Handle", slideArea->transform(), Place::Anchors({0, 0}, {0, 1}), {1, 1, 1, 1}, height / 2);
  // Both horizontal anchors are 0, so sizeDelta.x is the full width; the vertical anchors span the
  // area, so 0 adds nothing to its height. The square that results, with a radius of half its
  // side, is a circle.
  handle->GetComponent<RectTransform>()->sizeDelta = {height, 0};
  handle->raycastTarget = false;

  Slider* slider = root->gameObject()->AddComponent<Slider>();
  slider->targetGraphic = handle;
  slider->fillRect = fillImage->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->SetValueWithoutNotify(value);
  return slider;
}

}  // namespace engine::ui
