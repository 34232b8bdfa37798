// The main-menu scene: the show room in 3D and the menu interface over it. Child indices, names and
// the wiring of every button are here and in the section builders (content/menu_sections.h); the
// behaviour is in the menu components.
//
//   content/menu_kit          colours, boxes and buttons of the menu's style, the menu record
//   content/menu_showroom     the room, its cars and the orbit camera
//   here                      top bar (coin balance, settings), the main panel and the garage entry
//   content/menu_mode_cards   the level selection: mode cards, header, pages
//   content/menu_level_pages  the level pages and the opponent panel
//   content/menu_locks        the offers of the lockable modes, the opponent mode's lock
//   content/menu_popups       not enough coins, quit, daily reward and the other small panels
//   content/menu_tutorial     the first-run pointers
#include "content/menu_scene.h"

#include "garage/HideWhileShown.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "camera/Orbit.h"
#include "content/ad_hooks.h"
#include "content/cars.h"
#include "content/garage_scene.h"
#include "content/level_cars.h"
#include "content/menu_sections.h"
#include "content/service_objects.h"
#include "content/settings_panel.h"
#include "content/sound_setup.h"
#include "garage/HideWhileShown.h"
#include "menu/MainMenuManager.h"
#include "menu/ShowSelectedCar.h"
#include "menu/UI_Drag.h"
#include "menu/UiAnimation.h"
#include "state/PanelInfo.h"

using namespace engine;

namespace content {

using namespace menu_ui;

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] The menu interface

void BuildTopBar(Menu& m) {
  UiImage* bar = Box("TopBar", *m.overlay, {{0, 1}, {1, 1}, {0, 0}, {0, kTopStrip}, {0.5f, 1}}, kStrip);
  UiImage* pill =
      Box("CoinPill", bar->transform(), ui::Place::At({1, 0.5f}, {-170, 0}, {330, 86}, {1, 0.5f}), {0, 0, 0, 0.5f}, 43);
  Coin(pill->transform(), ui::Place::At({0, 0.5f}, {10, 0}, {66, 66}, {0, 0.5f}));
  Text* cash = Label("MainCashText", pill->transform(), ui::Place::Fill(), "0", 46);
  m.manager->MainCashText = cash;
  // The "+" at the pill's end: coins for a rewarded video. Without an ad network there is no video
  // to offer, and the balance takes the whole pill.
  bool videoOffered = AdsManager_AdmobMediation::Instance() != nullptr;
  cash->GetComponent<RectTransform>()->Stretch(84, 0, videoOffered ? 90 : 18, 0);
  Button* freeCoins = MakeButton("FreeCoinsBtn", pill->transform(), ui::Place::At({1, 0.5f}, {-7, 0}, {72, 72}, {1, 0.5f}),
                                 "+", kOrange, 56, 36);
  freeCoins->gameObject()->SetActive(videoOffered);
  OnClick(freeCoins, Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->RequestCurrencyReward(kFreeCoins);
  });

  // Under the level panels' back buttons, which take its place while they are open (and hide it).
  Button* quit = MakeButton("QuitBtn", bar->transform(), ui::Place::At({0, 0.5f}, {40, 0}, {200, 96}, {0, 0.5f}),
                            "EXIT", kRed, 38);
  OnClick(quit, Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->Quitbtn();
  });

  Button* settings =
      MakeButton("SettingsBtn", bar->transform(), ui::Place::At({1, 0.5f}, {-40, 0}, {100, 100}, {1, 0.5f}), "\u2699",
                 kPanelLight, 60, 50);
  OnClick(settings, Owner(m), [panel = ObjectHandle(m.settingsPanel)] {
    if (GameObject* p = panel.get()) p->SetActive(true);
  });
}

// The play and daily buttons take their handles to the level selection and the daily panel here,
// so both must have been built. A handle taken from a null field would stay empty, and the button
// would then open nothing.
void BuildMainPanel(Menu& m) {
  RectTransform* panel = ui::CreateRect("MainPanel", *m.overlay, ui::Place::Fill());
  m.mainPanel = panel->gameObject();
  Transform& p = panel->transform();
  Title("Logo", p, ui::Place::At({0, 1}, {90, -kTopStrip - 30}, {900, 150}, {0, 1}), "CURBSIDE", 140,
        TextAnchor::MiddleLeft);
  Label("Tagline", p, ui::Place::At({0, 1}, {96, -kTopStrip - 180}, {900, 60}, {0, 1}), "PARK IT LIKE A PRO", 40,
        kMuted, TextAnchor::MiddleLeft);
  // Named by the show room's cars whenever they are shown.
  m.showCars->carName = Label("CarName", p, ui::Place::At({0.5f, 0}, {-260, 40}, {600, 60}, {0.5f, 0}), "", 40, kMuted);

  Button* play =
      MakeButton("StartBtn", p, ui::Place::At({1, 0}, {-80, 250}, {560, 170}, {1, 0}), "PLAY", kGreen, 84, 44);
  auto* breathe = play->gameObject()->AddComponent<UiAnimation>();
  breathe->pulse = true;
  Lift(play->gameObject(), kLiftedLayer);
  m.startBtn = play;
  // The main panel becomes the current panel first, so the level selection replaces it.
  OnClick(play, Owner(m),
          [menu = Handle<MainMenuManager>(m.manager), main = ObjectHandle(m.mainPanel),
           levels = ObjectHandle(m.levelSelection)] {
            if (!menu) return;
            menu->TurnOnPanel(main.get());
            menu->TurnOnPanel(levels.get());
          });

  // It has no click action yet: the garage panel is built later, and BuildGarageEntry finds this
  // button again through the manager's garrageBtn to wire it.
  Button* garage =
      MakeButton("garrageBtn", p, ui::Place::At({1, 0}, {-355, 90}, {285, 130}, {1, 0}), "GARAGE", kBlue, 48);
  Lift(garage->gameObject(), kLiftedLayer);
  Button* daily = MakeButton("DailyBtn", p, ui::Place::At({1, 0}, {-80, 90}, {260, 130}, {1, 0}), "DAILY", kPurple, 48);
  OnClick(daily, Owner(m), [panel = ObjectHandle(m.dailyPanel)] {
    if (GameObject* d = panel.get()) d->SetActive(true);
  });

  // Held down, the menu fades away to show the car.
  Button* view = MakeButton("ViewBtn", p, ui::Place::At({0, 0}, {80, 90}, {220, 110}, {0, 0}), "VIEW", kPanelLight, 40);
  view->onPressed.AddListener(Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->OverlayProperties(true);
  });
  view->onReleased.AddListener(Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->OverlayProperties(false);
  });

  m.manager->startBtn = play->gameObject();
  m.manager->garrageBtn = garage->gameObject();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Garage entry

// The garage and the menu's way in: the garage button opens its panel in place of the main panel.
void BuildGarageEntry(Menu& m) {
  // Needs the show room, the main panel and the tutorial panel, since their pointers are copied
  // into the links. Built before the tutorial, the list of what the garage hides would hold a null
  // in its place.
  GarageLinks links;
  links.overlay = m.overlay;
  links.menu = m.manager;
  links.mainPanel = m.mainPanel;
  links.hiddenWhileOpen = {m.menuView, m.manager->TutorialPanel};
  links.carTemplates = MenuCarTemplates();
  m.garagePanel = BuildGarage(links);
  Button* garage = m.manager->garrageBtn->GetComponent<Button>();
  // The main panel becomes the current panel first, so the garage replaces it and back returns to it.
  OnClick(garage, Owner(m),
          [menu = Handle<MainMenuManager>(m.manager), main = ObjectHandle(m.mainPanel), panel = ObjectHandle(m.garagePanel)] {
            if (!menu) return;
            menu->TurnOnPanel(main.get());
            menu->TurnOnPanel(panel.get());
          });
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The scene

std::vector<ObjectHandle> MenuCarTemplates() {
  // Kept for the whole process, so that the show room, the manager and the garage share one set of
  // car templates. Callers receive a copy of the handles, not new cars.
  static std::vector<ObjectHandle> templates;
  // Handles kept from an earlier engine of the process (tests run several) read as gone, or as
  // some other object: only the engine's own car templates count.
  bool alive = templates.size() == size_t(kCarCount);
  // One bad entry is enough to stop the loop and have the whole set made anew. The name is
  // compared with the position, so index 3 must hold "Car3".
  for (int car = 0; alive && car < kCarCount; ++car) {
    GameObject* t = templates[size_t(car)].get();
    alive = t && t->isTemplate() && t->name() == "Car" + std::to_string(car);
  }
  if (!alive) {
    // The list is emptied first, so old and new handles do not mix and the index stays equal to
    // the car number.
    templates.clear();
    for (int car = 0; car < kCarCount; ++car) templates.push_back(LevelCarTemplate(car));
  }
  return templates;
}

GameObject* BuildMenuSettingsPanel(Transform& parent) {
  GameObject* panel = BuildSettingsPanel(parent).panel;
  // The shared settings panel has no layer of its own here, so it is lifted like the other popups
  // and covers the tutorial's dimming.
  Lift(panel, kPopupLayer);
  return panel;
}

void BuildMainMenuScene() {
  Menu m;
  Orbit* orbit = BuildShowRoom(m);
  BuildSoundsManager("music_menu");

  m.manager = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  for (const ObjectHandle& car : MenuCarTemplates()) m.manager->Cars.push_back(car);

  Canvas* canvas = ui::CreateCanvas("MainOverlay");
  canvas->gameObject()->AddComponent<CanvasGroup>();
  m.manager->MainOverlay = canvas->gameObject();
  m.overlay = &canvas->transform();

  // Sibling order is draw order: drag area, main panel, top bar (index 2, moved by the tutorial),
  // level selection, opponent panel, garage, popups, tutorial.
  UiImage* drag = Box("DragArea", *m.overlay, ui::Place::Fill(), {0, 0, 0, 0}, 0, false);
  drag->gameObject()->AddComponent<UI_Drag>()->Cam = orbit;
  RectTransform* popups = ui::CreateRect("Popups", *m.overlay, ui::Place::Fill());
  m.popups = &popups->transform();

  BuildPopups(m);
  BuildTopBar(m);
  BuildLevelSelection(m);  // before the main panel, which opens it
  BuildMainPanel(m);
  m.levelSelection->GetComponent<PanelInfo>()->PreviousPanel = m.mainPanel;
  BuildOpponentPanel(m);
  WireLocks(m);
  BuildTutorial(m);
  BuildMenuServices(*m.overlay);
  BuildGarageEntry(m);
  PlaceMenuAdHooks(*m.overlay);

  // Final order of the overlay's children.
  m.overlay->Find("DragArea")->SetSiblingIndex(0);
  m.mainPanel->transform().SetSiblingIndex(1);
  m.overlay->Find("TopBar")->SetSiblingIndex(2);
  m.levelSelection->transform().SetSiblingIndex(3);
  m.aiPanel->transform().SetSiblingIndex(4);
  m.garagePanel->transform().SetSiblingIndex(5);
  popups->transform().SetAsLastSibling();
  m.manager->TutorialPanel->transform().SetAsLastSibling();
  // The pages keep beside the banners: the top bar and the main page take their corners from the
  // free screen; the level selection moves and shrinks as one (its backdrop stays under the top bar's
  // strip), the opponent panel keeps its backdrop over all and moves and shrinks its content (the
  // garage places its own parts).
  for (GameObject* page : {m.overlay->Find("TopBar")->gameObject(), m.mainPanel}) page->AddComponent<SafeArea>();
  m.levelSelection->AddComponent<SafeArea>()->mode = SafeArea::Mode::Shrink;
  m.aiPanel->AddComponent<SafeArea>()->mode = SafeArea::Mode::Fit;
  // The level pages' back button takes the exit button's place: a finger can reach only one.
  GameObject* quit = m.overlay->Find("TopBar")->Find("QuitBtn")->gameObject();
  m.levelSelection->AddComponent<HideWhileShown>()->others = {quit};
  // The VS panel's own header covers the top bar, and shows its own balance.
  GameObject* freeCoins = m.overlay->Find("TopBar")->Find("CoinPill")->Find("FreeCoinsBtn")->gameObject();
  m.aiPanel->AddComponent<HideWhileShown>()->others = {quit, freeCoins};
}

}  // namespace content
