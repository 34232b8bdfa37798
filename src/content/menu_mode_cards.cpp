// The main menu's level selection: the mode cards, the header and the pages.
#include "content/menu_sections.h"

#include "menu/CheckUnlockModes.h"
#include "menu/GetMyName.h"
#include "menu/LevelPanelsOpening.h"
#include "menu/MainMenuManager.h"
#include "menu/SortingManager.h"
#include "menu/UiAnimation.h"
#include "state/LevelRules.h"
#include "state/PanelInfo.h"

namespace content::menu_ui {

namespace {

// A card of the mode list: its colour, title, level count and progress.
Button* ModeButton(Menu& m, Transform& content, int number, float y) {
  const ModeCard& card = kModeCards[size_t(number)];
  Button* b = MakeButton(std::string(card.mode), content, {{0, 1}, {1, 1}, {0, y}, {-24, 96}, {0.5f, 1}}, "",
                         card.color, 40, 28);
  Transform& t = b->transform();
  t.Find("Text")->gameObject()->SetActive(false);
  // Clear of the padlock on the right; long names a little smaller.
  int nameSize = std::string_view(card.title).size() > 8 ? 32 : 38;
  Label("Name", t, {{0, 0.45f}, {1, 1}, {-22, -2}, {-156, -4}, {0.5f, 0.5f}}, card.title, nameSize, kText,
        TextAnchor::MiddleLeft);
  int done = LevelRules::StoredProgress(card.mode);
  Label("Progress", t, {{0, 0}, {1, 0.45f}, {28, 8}, {-56, 0}, {0.5f, 0.5f}},
        std::to_string(std::min(done, card.levels)) + " / " + std::to_string(card.levels) + " LEVELS", 28,
        {1, 1, 1, 0.8f}, TextAnchor::MiddleLeft, false);
  auto* name = b->gameObject()->AddComponent<GetMyName>();
  OnClick(b, Owner(m), [name = Handle<GetMyName>(name)] {
    if (name) name->Myname();
  });
  m.modeButtons[size_t(number)] = b;
  return b;
}

void WireFreeMode(Menu& m, int number) {
  OnClick(m.modeButtons[size_t(number)], Owner(m), [opening = Handle<LevelPanelsOpening>(m.opening), number] {
    if (opening) opening->OpenLevels(number);
  });
}

}  // namespace

void BuildLevelSelection(Menu& m) {
  UiImage* panel = Box("LevelSelection", *m.overlay, ui::Place::Fill(), kDim, 0, false);
  panel->GetComponent<RectTransform>()->Stretch(0, 0, 0, kTopStrip);
  GameObject* root = panel->gameObject();
  m.levelSelection = root;
  root->AddComponent<UiAnimation>()->fromScale = 0.95f;
  root->AddComponent<PanelInfo>()->PreviousPanel = m.mainPanel;
  Transform& p = panel->transform();

  // Child 0: the mode list; its content (child 0) is also the tab strip.
  UiImage* column =
      Box("ModeColumn", p, {{0, 0}, {0, 1}, {40 + 210, 0}, {420, -60}, {0.5f, 0.5f}}, {0, 0, 0, 0.35f}, 30, false);
  column->gameObject()->AddComponent<RectMask>();
  auto* scroll = column->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  constexpr float kStep = 108;  // all eight cards fit the column, so every scroll offset is 0
  RectTransform* content = ui::CreateRect("Content", column->transform(),
                                          {{0, 1}, {1, 1}, {0, 0}, {0, kModeCards.size() * kStep + 12}, {0.5f, 1}});
  scroll->content = content;

  // Child 1: the header in the top strip.
  RectTransform* header = ui::CreateRect("Header", p, {{0, 1}, {1, 1}, {0, kTopStrip}, {0, kTopStrip}, {0.5f, 1}});
  Button* back = MakeButton("LevelsBackBtn", header->transform(),
                            ui::Place::At({0, 0.5f}, {40, 0}, {220, 100}, {0, 0.5f}), "\u25C0 BACK", kPanelLight, 38);
  OnClick(back, Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->Back();
  });
  Title("Title", header->transform(), ui::Place::At({0.5f, 0.5f}, {-200, 0}, {800, 110}), "SELECT LEVEL", 72);

  // Child 2: the pages, one per mode.
  RectTransform* pages = ui::CreateRect("Pages", p, ui::Place::Fill());
  pages->Stretch(500, 40, 40, 30);
  m.opening = root->AddComponent<LevelPanelsOpening>();
  for (int i = 0; i < 7; ++i) {
    m.pages[size_t(i)] = BuildPage(m, pages->transform(), i);
    m.opening->LevelPanels.push_back(m.pages[size_t(i)]);
  }

  // The mode buttons, with the scroll offset that brings each into view (0: they all fit).
  for (int i = 0; i < int(kModeCards.size()); ++i)
    ModeButton(m, content->transform(), i, -12 - i * kStep)->GetComponent<GetMyName>()->savedypos = 0;
  UiImage* highlight = Box("HighlightedImg", m.modeButtons[0]->transform(), ui::Place::Fill(-8), {1, 1, 1, 0.22f}, 36);
  Box("Accent", highlight->transform(), {{0, 0}, {0, 1}, {10, 0}, {14, -36}, {0, 0.5f}}, kGold, 7);
  m.opening->HighlightedImg = highlight->gameObject();
  m.opening->ClassicModeBtn = m.modeButtons[0]->gameObject();
  m.opening->Content = content->gameObject();
  Lift(m.modeButtons[0]->gameObject(), kLiftedLayer);

  // The first level's button is lifted for the tutorial's last pointer until the tutorial is over.
  if (m.classicLevel1) {
    Lift(m.classicLevel1->gameObject(), kLiftedLayer);
    m.pages[0]->AddComponent<SortingManager>()->TheBtn = m.classicLevel1->gameObject();
  }

  // Locks of the menu, and of earlier releases' keys.
  for (int i : {0, 1, 2, 5, 6}) WireFreeMode(m, i);
  GameObject* timerLock = Padlock("TimerModelockimg", m.modeButtons[3]->transform(),
                                  ui::Place::At({1, 0.5f}, {-20, 0}, {78, 78}, {1, 0.5f}));
  GameObject* snowLock = Padlock("SnowModelockimg", m.modeButtons[4]->transform(),
                                 ui::Place::At({1, 0.5f}, {-20, 0}, {78, 78}, {1, 0.5f}));
  m.manager->TimerModelockimg = timerLock;
  m.manager->SnowModelockimg = snowLock;
  auto* legacy = column->gameObject()->AddComponent<CheckUnlockModes>();
  legacy->TimerModeLock = timerLock;
  legacy->SnowModeLock = snowLock;
  root->SetActive(false);
}

}  // namespace content::menu_ui
