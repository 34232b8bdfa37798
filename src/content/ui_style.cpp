/*
 * Assembles interface pieces from the plain ui::Create calls: a builder creates the object under
 * the given parent, sets its picture and colours, and returns the component or object the caller
 * goes on with. Nothing is kept between calls, so a finished piece belongs to the scene and its
 * caller. Labels and icons laid over a button give up raycastTarget, leaving the press to the
 * button's own face. The order in which children are created matters, because callers reach them
 * by index.
 */
#include "content/ui_style.h"

#include <algorithm>

#include "menu/PressScale.h"
#include "platform/animation.h"

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UiImage;
using engine::Vec2;
namespace ui = engine::ui;

namespace content::style {

Color ToneColor(Tone tone) {
  switch (tone) {
    case Tone::Go: return kGreen;
    case Tone::Neutral: return kBlue;
    case Tone::Reward: return kOrange;
    case Tone::Danger: return kRed;
    case Tone::Quiet: return kSlate;
  }
  // Reached only by a value outside the enumerators, such as a cast integer; it gets the neutral
  // blue.
  return kBlue;
}

// Changes the graphics present at the time of the call, so call it after the children are built.
void PassPointers(GameObject& object) {
  for (auto* g : object.GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
}

// Looks for each component before adding it, so a repeated call reuses them. A SafeArea already on
// the panel keeps its mode.
UiImage* MakeModal(GameObject* panel) {
  auto* rect = panel->GetComponent<RectTransform>();
  if (!rect) rect = panel->AddComponent<RectTransform>();
  rect->Stretch();
  UiImage* dim = panel->GetComponent<UiImage>();
  if (!dim) dim = panel->AddComponent<UiImage>();
  dim->color = kBackdrop;
  // The dimming fills the screen; what the panel shows stays beside the banners.
  if (!panel->GetComponent<engine::SafeArea>()) panel->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Fit;
  return dim;
}

UiImage* Card(std::string name, Transform& parent, const ui::Place& place) {
  // One picture, no children: callers address the card's children by index.
  UiImage* face = ui::CreateImage(std::move(name), parent, place, {kCard.r * 1.2f, kCard.g * 1.2f, kCard.b * 1.2f, kCard.a}, 44);
  face->texture = art::Sheen();
  return face;
}

Text* Title(std::string name, Transform& parent, const ui::Place& place, std::string text, int fontSize, Color color) {
  Text* t = ui::CreateText(std::move(name), parent, place, std::move(text), fontSize, color, TextAnchor::MiddleCenter, true);
  t->raycastTarget = false;
  return t;
}

Button* ActionButton(std::string name, Transform& parent, const ui::Place& place, std::string label, Tone tone,
                     art::ImagePtr icon, int fontSize) {
  Color c = ToneColor(tone);
  Button* button = ui::CreateButton(std::move(name), parent, place, std::move(label), {c, 30, kText, fontSize, true});
  auto* face = button->GetComponent<UiImage>();
  face->texture = art::Sheen();
  button->gameObject()->AddComponent<PressScale>();
  // A darker lip under the button gives it some depth.
  Transform& t = button->transform();
  // Without an icon the label keeps the placement CreateButton gave it.
  if (icon) {
    // The 60 floor keeps the icon at least 30 units wide when the place gives little or no height.
    // At height 120 the icon is 60 wide and starts at 50.4, so the label begins at 110.4 and stops
    // 36 short of the right edge.
    float height = std::max(place.size.y, 60.0f);
    float side = height * 0.5f;
    UiImage* picture = ui::CreateImage("Icon", t, ui::Place::At({0, 0.5f}, {height * 0.42f, 0}, {side, side}, {0, 0.5f}),
                                       {1, 1, 1, 1});
    picture->texture = icon;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    // The label keeps to the right of the icon.
    t.GetChild(0)->gameObject()->GetComponent<RectTransform>()->Stretch(height * 0.42f + side, 0, height * 0.3f, 0);
  }
  return button;
}

Button* RoundButton(std::string name, Transform& parent, const ui::Place& place, art::ImagePtr icon, float iconShare) {
  // The shorter side sets the rounding and the icon: a 200 by 120 place gives a radius of 60 and,
  // at the default share, an icon of 67.2.
  float side = std::min(place.size.x, place.size.y);
  UiImage* face = ui::CreateImage(std::move(name), parent, place, kHudButton, side * 0.5f);
  Button* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  // Created before the ring so that it stays child 0.
  UiImage* picture = ui::CreateImage("Icon", face->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {side * iconShare, side * iconShare}),
                                     {1, 1, 1, 0.95f});
  picture->texture = icon;
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  UiImage* ring = ui::CreateImage("Ring", face->transform(), ui::Place::Fill(), {1, 1, 1, 0.22f});
  ring->texture = art::Ring();
  ring->raycastTarget = false;
  face->gameObject()->AddComponent<PressScale>();
  return button;
}

GameObject* CoinAmount(std::string name, Transform& parent, const ui::Place& place, std::string amount, int fontSize, Color color) {
  RectTransform* row = ui::CreateRect(std::move(name), parent, place);
  // The coin scales with the text: at font size 40 it is 46 wide, and the label stops 60 short of
  // the right edge, leaving a gap of 14.
  float icon = float(fontSize) * 1.15f;
  Text* label = ui::CreateText("Label", row->transform(), ui::Place::Fill(), std::move(amount), fontSize, color,
                               TextAnchor::MiddleRight, true);
  label->GetComponent<RectTransform>()->Stretch(0, 0, icon + 14, 0);
  label->raycastTarget = false;
  UiImage* coin = ui::CreateImage("Coin", row->transform(), ui::Place::At({1, 0.5f}, {0, 0}, {icon, icon}, {1, 0.5f}), {1, 1, 1, 1});
  coin->texture = art::Coin();
  coin->preserveAspect = true;
  coin->raycastTarget = false;
  return row->gameObject();
}

// Add the badge after the button's other children, so their indices stay as they were. Each call
// adds another badge.
void RewardBadge(Button& button) {
  UiImage* badge = ui::CreateImage("AdBadge", button.transform(), ui::Place::At({1, 1}, {14, 14}, {58, 58}, {1, 1}), kRed, 29);
  badge->raycastTarget = false;
  UiImage* icon = ui::CreateImage("Icon", badge->transform(), ui::Place::Fill(12), {1, 1, 1, 1});
  icon->texture = art::VideoIcon();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
}

void Pulse(GameObject& object, float amount, float period) {
  auto clip = std::make_shared<engine::AnimationClip>("Pulse", period, engine::WrapMode::Loop);
  float big = 1 + amount;
  clip->AddScaleTrack("", {{0, {1, 1, 1}}, {period * 0.5f, {big, big, 1}}, {period, {1, 1, 1}}});
  auto* player = object.AddComponent<engine::Animation>();
  player->updateMode = engine::AnimationUpdateMode::UnscaledTime;
  player->AddClip(std::move(clip));
}

}  // namespace content::style
