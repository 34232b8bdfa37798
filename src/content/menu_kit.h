// The main menu's interface kit: its colours and layers, the mode cards' table, the boxes, labels,
// buttons, badges and popups its panels are made of, and the record of the menu's parts that the
// section builders (content/menu_sections.h) fill in and read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui_build.h"
#include "state/PrefKeys.h"

class LevelPanelsOpening;
class MainMenuManager;
class ShowSelectedCar;

namespace content::menu_ui {

using namespace engine;

inline constexpr Color kText{0.97f, 0.97f, 1.0f, 1};
inline constexpr Color kMuted{0.72f, 0.76f, 0.84f, 1};
inline constexpr Color kPanel{0.08f, 0.10f, 0.16f, 0.95f};
inline constexpr Color kPanelLight{0.15f, 0.18f, 0.27f, 1};
inline constexpr Color kDim{0.02f, 0.03f, 0.07f, 0.78f};
inline constexpr Color kStrip{0.03f, 0.04f, 0.08f, 0.72f};
inline constexpr Color kGreen{0.17f, 0.72f, 0.35f, 1};
inline constexpr Color kBlue{0.16f, 0.52f, 0.95f, 1};
inline constexpr Color kTeal{0.08f, 0.66f, 0.70f, 1};
inline constexpr Color kOrange{1.0f, 0.55f, 0.12f, 1};
inline constexpr Color kRed{0.90f, 0.28f, 0.28f, 1};
inline constexpr Color kIce{0.38f, 0.70f, 0.95f, 1};
inline constexpr Color kPurple{0.55f, 0.36f, 0.92f, 1};
inline constexpr Color kGold{1.0f, 0.78f, 0.20f, 1};
inline constexpr Color kGrey{0.30f, 0.33f, 0.40f, 1};
inline constexpr Rgba8 kTitleTop{255, 226, 120, 255};
inline constexpr Rgba8 kTitleBottom{255, 128, 24, 255};

inline constexpr float kTopStrip = 130;  // height of the top bar, canvas units
inline constexpr int kPopupLayer = 20;   // popups draw over the tutorial's dimming
inline constexpr int kLiftedLayer = 10;  // tutorial targets draw over the dimming, under popups

struct ModeCard {
  std::string_view mode;
  const char* title;
  Color color;
  int levels;
};
inline constexpr std::array<ModeCard, 8> kModeCards = {{
    {ModeNames::ClassicMode, "CLASSIC", kBlue, 40},
    {ModeNames::ModernMode, "MODERN", kTeal, 40},
    {ModeNames::MissionMode, "MISSION", kOrange, 40},
    {ModeNames::TimeAttackMode, "TIME ATTACK", kRed, 20},
    {ModeNames::SnowMode, "SNOW", kIce, 20},
    {ModeNames::QuickMode, "QUICK", kGreen, 40},
    {ModeNames::ChallengeMode, "CHALLENGE", kPurple, 40},
    {ModeNames::MultiPlayerParking, "VS MODE", kGold, 20},
}};
inline constexpr int kMultiPlayerCard = 7;

// A graphic that lets touches through to what is under it.
void Passive(Graphic* g);

Text* Label(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            Color color = kText, TextAnchor align = TextAnchor::MiddleCenter, bool bold = true);
// A label in the menu's gold gradient.
Text* Title(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            TextAnchor align = TextAnchor::MiddleCenter);
UiImage* Box(std::string name, Transform& parent, const ui::Place& place, Color color, float radius = 0,
             bool passive = true);
Button* MakeButton(std::string name, Transform& parent, const ui::Place& place, std::string label, Color color,
                   int fontSize = 44, float radius = 30);

using ui::OnClick;

// Lifts an element above the tutorial's dimming layer (or popups above everything).
void Lift(GameObject* o, int layer);
// A gold coin: a disc with a darker rim and an embossed centre.
void Coin(Transform& parent, const ui::Place& place);
// A padlock badge: shackle, body, keyhole.
GameObject* Padlock(std::string name, Transform& parent, const ui::Place& place);
// A pointing marker for the tutorial: a pulsing gold ring with an arrow.
GameObject* Pointer(std::string name, Transform& parent, const ui::Place& place, const char* arrow);

// A popup: a dim backdrop over the whole screen and a rounded card with a title and a message.
struct Popup {
  GameObject* root;
  Transform* card;
  Text* message;
};
Popup MakePopup(std::string name, Transform& parent, std::string title, std::string message, Vec2 size = {900, 520});
Button* PopupButton(Popup& p, std::string name, std::string label, Color color, float x, float width = 320);
void HideOnClick(Button* b, const Component* owner, GameObject* what);

// The parts of the menu that one section builds and another wires.
struct Menu {
  MainMenuManager* manager = nullptr;
  Transform* overlay = nullptr;
  Transform* popups = nullptr;
  GameObject* mainPanel = nullptr;
  GameObject* levelSelection = nullptr;
  LevelPanelsOpening* opening = nullptr;
  GameObject* aiPanel = nullptr;
  std::array<GameObject*, 7> pages{};
  std::array<Button*, 8> modeButtons{};
  Button* startBtn = nullptr;
  Button* classicLevel1 = nullptr;
  GameObject* settingsPanel = nullptr;
  GameObject* dailyPanel = nullptr;
  GameObject* garagePanel = nullptr;
  GameObject* menuView = nullptr;
  ShowSelectedCar* showCars = nullptr;
};

// The owner of the menu's click listeners.
const Component* Owner(const Menu& m);

}  // namespace content::menu_ui
