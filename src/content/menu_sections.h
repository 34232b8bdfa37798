// The sections of the main-menu scene, each built into the menu record by content/menu_scene.cpp in
// its order: the show room, the level pages and the opponent panel, the mode list, the locks, the
// popups and the tutorial.
#pragma once

#include "content/menu_kit.h"

class Orbit;

namespace content::menu_ui {

// The show room, under one root ("MenuView", hidden while the garage is open): a floor, a turntable
// with the seven cars of which the selected one is shown, a sun, and the orbit camera on a pivot
// over the car. Returns the orbit.
Orbit* BuildShowRoom(Menu& m);

// The page of one mode: its title and its levels, in sets of 20 turned by LevelManager.
GameObject* BuildPage(Menu& m, Transform& pages, int number);
// The opponent mode's panel: the bet strip over its level grid.
void BuildOpponentPanel(Menu& m);

// The level selection: the mode list (also the tab strip), its header and the pages of the modes.
void BuildLevelSelection(Menu& m);

// The locks of the lockable modes and of the opponent mode.
void WireLocks(Menu& m);

// Not enough coins, the settings panel, the daily reward, the opponent search and the quit panel.
void BuildPopups(Menu& m);

// The first-run pointers over the dimmed menu.
void BuildTutorial(Menu& m);

}  // namespace content::menu_ui
