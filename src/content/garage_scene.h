// The garage, part of the main-menu scene: its 3D set (a lit showroom with a turntable, the seven
// cars under "CarsParent", sensor models, view points and the garage camera) and its panel over
// the menu (car browsing and buying, four tabs with item lists, the back button).
//
// Object names that scripts press: "NextCarBtn", "PrevCarBtn", "BuyCarBtn", "WatchAdCarBtn", the tabs
// "PaintsTab", "RimsTab", "DecalsTab", "SensorsTab", the items "Paint<K>", "Rim<K>", "Decal<K>",
// "Sensor<K>" by item number, "GetButton", "UnlockAllPaintsBtn", "UnlockAllRimsBtn", "GarageBackBtn".
#pragma once

#include <vector>

#include "platform/engine.h"

class MainMenuManager;

namespace content {

struct GarageLinks {
  engine::Transform* overlay = nullptr;  // the menu's interface canvas
  MainMenuManager* menu = nullptr;
  engine::GameObject* mainPanel = nullptr;  // where the back button returns
  // Hidden while the garage is open: the menu's own 3D show room, the first-run dimming.
  std::vector<engine::ObjectHandle> hiddenWhileOpen;
  std::vector<engine::ObjectHandle> carTemplates;  // level-ready templates by car number
};

// Builds the garage into the running menu scene and returns its panel, hidden: showing the panel
// opens the garage.
engine::GameObject* BuildGarage(const GarageLinks& links);

// In the running menu scene: presses the menu's garage button, then shows car `car` (0..6; −1 keeps
// the selected one) as the next and previous buttons would. False when there is no garage to open.
bool OpenGarage(int car = -1);

}  // namespace content
