// The look of the level interface, shared by the HUD, the result panels and the settings panel:
// colours, fonts sizes and builders for the recurring pieces (modal backdrops, cards, action
// buttons with an icon, round HUD buttons, coin amounts with the coin icon).
#pragma once

#include <string>

#include "content/hud_art.h"
#include "platform/engine.h"
#include "platform/ui_build.h"

namespace content::style {

using engine::Color;

inline constexpr Color kBackdrop{0.02f, 0.03f, 0.06f, 0.66f};
inline constexpr Color kCard{0.11f, 0.14f, 0.21f, 1};
inline constexpr Color kCardEdge{0.30f, 0.38f, 0.55f, 1};
inline constexpr Color kInset{0.06f, 0.08f, 0.12f, 0.9f};
inline constexpr Color kText{0.96f, 0.97f, 0.99f, 1};
inline constexpr Color kMuted{0.64f, 0.69f, 0.79f, 1};
inline constexpr Color kGold{1.00f, 0.80f, 0.22f, 1};
inline constexpr Color kGreen{0.20f, 0.76f, 0.38f, 1};
inline constexpr Color kBlue{0.18f, 0.56f, 0.97f, 1};
inline constexpr Color kOrange{1.00f, 0.56f, 0.12f, 1};
inline constexpr Color kRed{0.93f, 0.27f, 0.25f, 1};
inline constexpr Color kSlate{0.30f, 0.34f, 0.43f, 1};
inline constexpr Color kHudButton{0.04f, 0.06f, 0.09f, 0.58f};

// What a button does, by colour: go on, a neutral choice, a rewarded offer, a way out.
enum class Tone { Go, Neutral, Reward, Danger, Quiet };
Color ToneColor(Tone tone);

// Makes the panel object a full-screen modal layer: a dim backdrop that takes every pointer, so
// nothing behind it can be pressed.
engine::UiImage* MakeModal(engine::GameObject* panel);
// A rounded card with a soft sheen; it has no children of its own.
engine::UiImage* Card(std::string name, engine::Transform& parent, const engine::ui::Place& place);
// A large bold title.
engine::Text* Title(std::string name, engine::Transform& parent, const engine::ui::Place& place, std::string text,
                    int fontSize = 76, Color color = kText);

// A wide rounded button with a sheen, a label (child 0, "Text") and an optional icon before it.
engine::Button* ActionButton(std::string name, engine::Transform& parent, const engine::ui::Place& place, std::string label,
                             Tone tone, art::ImagePtr icon = nullptr, int fontSize = 46);
// A round translucent HUD button with a white icon (child 0, "Icon").
engine::Button* RoundButton(std::string name, engine::Transform& parent, const engine::ui::Place& place, art::ImagePtr icon,
                            float iconShare = 0.56f);
// A coin amount: child 0 the amount label (right-aligned towards the icon), child 1 the coin.
engine::GameObject* CoinAmount(std::string name, engine::Transform& parent, const engine::ui::Place& place, std::string amount,
                               int fontSize, Color color = kText);
// A small badge with a video icon in a button's corner: the button plays a rewarded ad.
void RewardBadge(engine::Button& button);

// A gentle pulse of the object's scale, on the real clock (runs while the game is stopped too).
void Pulse(engine::GameObject& object, float amount = 0.06f, float period = 1.1f);

// Lets the object's pictures show without taking pointers (labels and icons on buttons).
void PassPointers(engine::GameObject& object);

}  // namespace content::style
