// The main menu's first-run tutorial.
#include "content/menu_sections.h"

#include "menu/MainMenuManager.h"
#include "menu/TutorialManager.h"
#include "menu/Tutorialhandler.h"

namespace content::menu_ui {

// Lays a dimming panel with a hint and three pointers over the menu and gives them, with the
// buttons they point at, to the TutorialManager. The top bar, the level selection and the main
// panel must exist already, since their objects are read without a check. The garage entry is
// built later because it reads the panel from the manager.
void BuildTutorial(Menu& m) {
  UiImage* dim = Box("TutorialPanel", *m.overlay, ui::Place::Fill(), {0, 0, 0, 0.6f}, 0, false);
  Transform& t = dim->transform();
  Label("Hint", t, ui::Place::At({1, 0}, {-80, 450}, {1000, 70}, {1, 0}), "TAP PLAY FOR YOUR FIRST PARKING!", 44, kText,
        TextAnchor::MiddleRight);
  // Beside the play button, beside the Classic mode card, above the first level's button.
  GameObject* startGesture =
      Pointer("StartGesture", t, ui::Place::At({1, 0}, {-720, 335}, {130, 130}, {0.5f, 0.5f}), "\u25B6");
  // Pointer positions are fixed numbers, not read from the buttons. The start pointer's right edge
  // is at -720 + 65 = -655, 15 left of the play button's edge at -640, so moving a button means
  // moving its pointer.
  GameObject* levelGesture =
      Pointer("LevelGesture", t, ui::Place::At({0, 1}, {540, -215}, {130, 130}, {0.5f, 0.5f}), "\u25C0");
  GameObject* nextGesture =
      Pointer("NextGesture", t, ui::Place::At({0, 1}, {718, -225}, {130, 130}, {0.5f, 0.5f}), "\u25BC");
  levelGesture->SetActive(false);
  nextGesture->SetActive(false);
  // One layer above the play button, which is itself lifted to kLiftedLayer.
  Lift(startGesture, kLiftedLayer + 1);
  Lift(levelGesture, kLiftedLayer + 1);
  Lift(nextGesture, kLiftedLayer + 1);
  auto* tutorial = dim->gameObject()->AddComponent<TutorialManager>();
  tutorial->StartBtn = m.startBtn->gameObject();
  tutorial->ClassicModeBtn = m.modeButtons[0]->gameObject();
  tutorial->StartGesture = startGesture;
  tutorial->LevelGesture = levelGesture;
  tutorial->NextGesture = nextGesture;
  dim->gameObject()->SetActive(false);
  m.manager->TutorialPanel = dim->gameObject();

  // On an object of its own, so hiding the panel does not deactivate this component too.
  auto* order = GameObject::Create("Tutorialhandler")->AddComponent<Tutorialhandler>();
  order->tutorial = dim->gameObject();
  order->topbar = m.overlay->Find("TopBar")->gameObject();
}

}  // namespace content::menu_ui
