/*
 * Factories for the menu's look, built over the platform's ui::Create calls. Label, Title and Box
 * are the base pieces; the badges, the tutorial pointer and the popups are assembled from them.
 * Decoration goes through Passive so that the button or panel beneath still gets the touch.
 * MakePopup returns a hidden popup with raw pointers into its object tree; PopupButton then adds
 * buttons to its card, and HideOnClick closes it through a handle that is checked at click time.
 */
#include "content/menu_kit.h"

#include "menu/MainMenuManager.h"
#include "menu/PopUpsMngr.h"
#include "menu/UiAnimation.h"
#include "menu/myGradient.h"

namespace content::menu_ui {

void Passive(Graphic* g) { g->raycastTarget = false; }

// Text made here is passive in every case, so a caption lying on a button cannot take the press
// from it.
Text* Label(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            Color color, TextAnchor align, bool bold) {
  Text* t = ui::CreateText(std::move(name), parent, place, std::move(text), size, color, align, bold);
  Passive(t);
  return t;
}

Text* Title(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            TextAnchor align) {
  Text* t = Label(std::move(name), parent, place, std::move(text), size, kText, align);
  auto* gradient = t->gameObject()->AddComponent<myGradient>();
  gradient->topColor = kTitleTop;
  gradient->bottomColor = kTitleBottom;
  return t;
}

UiImage* Box(std::string name, Transform& parent, const ui::Place& place, Color color, float radius,
             bool passive) {
  UiImage* image = ui::CreateImage(std::move(name), parent, place, color, radius);
  // Pass false for surfaces that must stop touches, such as a popup's backdrop and card.
  if (passive) Passive(image);
  return image;
}

Button* MakeButton(std::string name, Transform& parent, const ui::Place& place, std::string label, Color color,
                   int fontSize, float radius) {
  // A darker lip under the face gives the flat button some depth.
  Button* b =
      ui::CreateButton(std::move(name), parent, place, std::move(label), {color, radius, kText, fontSize, true});
  // Covers the upper half of the face, 8 units in from each side.
  UiImage* shine =
      Box("Shine", b->transform(), {{0, 0.5f}, {1, 1}, {0, -4}, {-16, -8}, {0.5f, 1}}, {1, 1, 1, 0.12f}, radius * 0.8f);
  // First among the siblings means drawn first, so the caption stays on top of the shine.
  shine->transform().SetSiblingIndex(0);
  return b;
}

// Lifts an element above the tutorial's dimming layer (or popups above everything).
void Lift(GameObject* o, int layer) {
  auto* canvas = o->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = layer;
}

// A gold coin: a disc with a darker rim and an embossed centre.
void Coin(Transform& parent, const ui::Place& place) {
  // The radius is far beyond half of the coin's side, which rounds the square into a disc.
  UiImage* rim = Box("Coin", parent, place, {0.85f, 0.55f, 0.05f, 1}, 1000);
  Box("Face", rim->transform(), ui::Place::Fill(5), kGold, 1000);
  // The mark scales with the place's height: a 60 unit coin gets size 33. A place that only
  // stretches, with no height of its own, would give no usable size.
  Label("Mark", rim->transform(), ui::Place::Fill(), "C", int(place.size.y * 0.55f), {0.70f, 0.42f, 0.02f, 1});
}

// A padlock badge: shackle, body, keyhole.
GameObject* Padlock(std::string name, Transform& parent, const ui::Place& place) {
  UiImage* badge = Box(std::move(name), parent, place, {0, 0, 0, 0.55f}, place.size.y / 2);
  // Every part is a share of the badge's height. With s = 100 the shackle spans -11 to 35 around
  // the centre and the body -32 to 8; the body is drawn later and hides the shackle's lower end,
  // leaving an arch.
  float s = place.size.y;
  UiImage* shackle = Box("Shackle", badge->transform(),
                         ui::Place::At({0.5f, 0.5f}, {0, s * 0.12f}, {s * 0.42f, s * 0.46f}), kGold, s * 0.21f);
  // The inset of 0.07 s is also the difference between the two radii (0.21 and 0.14), so the gold
  // frame keeps an even thickness round the corners.
  Box("Hole", shackle->transform(), ui::Place::Fill(s * 0.07f), {0.05f, 0.05f, 0.08f, 1}, s * 0.14f);
  UiImage* body = Box("Body", badge->transform(), ui::Place::At({0.5f, 0.5f}, {0, -s * 0.12f}, {s * 0.56f, s * 0.40f}),
                      kGold, s * 0.07f);
  Box("Keyhole", body->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {s * 0.08f, s * 0.16f}),
      {0.45f, 0.28f, 0.02f, 1}, s * 0.04f);
  return badge->gameObject();
}

// A pointing marker for the tutorial: a pulsing gold ring with an arrow.
GameObject* Pointer(std::string name, Transform& parent, const ui::Place& place, const char* arrow) {
  RectTransform* root = ui::CreateRect(std::move(name), parent, place);
  UiImage* ring = Box("Ring", root->transform(), ui::Place::Fill(), {1, 0.85f, 0.25f, 0.35f}, 1000);
  Box("Dot", ring->transform(), ui::Place::Fill(place.size.x * 0.22f), kGold, 1000);
  Label("Arrow", root->transform(), ui::Place::Fill(), arrow, int(place.size.y * 0.42f), {0.35f, 0.2f, 0.0f, 1});
  // The animation sits on the root, so ring, dot and arrow pulse as one.
  auto* pulse = root->gameObject()->AddComponent<UiAnimation>();
  pulse->pulse = true;
  pulse->pulseAmount = 0.18f;
  pulse->pulseSeconds = 0.9f;
  return root->gameObject();
}

// A popup: a dim backdrop over the whole screen and a rounded card with a title and a message.
Popup MakePopup(std::string name, Transform& parent, std::string title, std::string message, Vec2 size) {
  // Not passive: while the popup is open, the backdrop catches touches meant for the menu below.
  UiImage* backdrop = Box(std::move(name), parent, ui::Place::Fill(), kDim, 0, false);
  GameObject* root = backdrop->gameObject();
  // The dimming fills the screen; the card keeps beside the banners.
  root->AddComponent<SafeArea>()->mode = SafeArea::Mode::Fit;
  root->AddComponent<PopUpsMngr>();
  Lift(root, kPopupLayer);
  UiImage* card = Box("Card", backdrop->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, size), kPanel, 40, false);
  UiImage* header =
      Box("Header", card->transform(), {{0, 1}, {1, 1}, {0, -14}, {-28, 120}, {0.5f, 1}}, kPanelLight, 30);
  Title("Title", header->transform(), ui::Place::Fill(), std::move(title), 60);
  // On the default 520 high card the message is 220 high and spans 160 to 380 from the bottom,
  // between the buttons (top at 150) and the header (bottom at 386). Change these numbers
  // together.
  Text* body = Label("Message", card->transform(), {{0, 0}, {1, 1}, {0, 10}, {-100, -300}, {0.5f, 0.5f}},
                     std::move(message), 38, kMuted, TextAnchor::MiddleCenter, false);
  body->wrap = true;
  root->AddComponent<UiAnimation>()->duration = 0.25f;
  // Built hidden; opening and closing are done by switching the root's activity.
  root->SetActive(false);
  return {root, &card->transform(), body};
}

// `x` is measured from the card's centre. Two buttons of the default width 320 at -170 and 170
// leave a gap of 20.
Button* PopupButton(Popup& p, std::string name, std::string label, Color color, float x, float width) {
  return MakeButton(std::move(name), *p.card, ui::Place::At({0.5f, 0}, {x, 40}, {width, 110}, {0.5f, 0}),
                    std::move(label), color);
}

void HideOnClick(Button* b, const Component* owner, GameObject* what) {
  OnClick(b, owner, [h = ObjectHandle(what)] {
    if (GameObject* o = h.get()) o->SetActive(false);
  });
}

// Defined here because turning a MainMenuManager pointer into a Component pointer needs the full
// class, which the header only declares. Set m.manager before wiring any click.
const Component* Owner(const Menu& m) { return m.manager; }

}  // namespace content::menu_ui
