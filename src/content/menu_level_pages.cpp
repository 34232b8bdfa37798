// The main menu's level pages: the level grids of the modes and the opponent panel.
#include "content/menu_sections.h"

#include "content/hud_art.h"
#include "content/menu_scene.h"
#include "menu/LevelManager.h"
#include "menu/LevelUnlocking.h"
#include "menu/MainMenuManager.h"
#include "menu/UiAnimation.h"
#include "state/LevelInfo.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"

namespace content::menu_ui {

namespace {

// The best rating a level was finished with, along the bottom of its button.
void LevelStars(Button& button, int best) {
  // Three 38 unit stars at -42, 0 and 42 take 122 of the row's 126 units. A best of 2 lights the
  // left two and leaves the third dark.
  RectTransform* row = ui::CreateRect("Stars", button.transform(), ui::Place::At({0.5f, 0}, {0, 8}, {126, 38}, {0.5f, 0}));
  for (int i = 0; i < 3; ++i) {
    UiImage* star = ui::CreateImage("Star", row->transform(), ui::Place::At({0.5f, 0.5f}, {float(i - 1) * 42, 0}, {38, 38}),
                                    i < best ? Color{1.0f, 0.82f, 0.2f, 1} : Color{0, 0, 0, 0.35f});
    star->texture = content::art::StarIcon();
    star->preserveAspect = true;
    // These images do not go through Box, so they are made passive by hand; otherwise a star would
    // take the press from its level button.
    star->raycastTarget = false;
  }
}

// A grid of level buttons, 5 a row, for levels first..first+count-1, each row opened by progress.
// `lift` moves the grid up from the centre of its parent (room for a title above it).
void LevelGrid(Menu& m, Transform& parent, std::string_view mode, int first, int count, Color color,
               float lift) {
  // Progress is read once, so colours, ticks and padlocks show the state at build time. With 7
  // levels done, 1 to 7 are green and ticked, 8 has the mode's colour and pulses, and 9 onwards
  // are grey with a padlock.
  int done = LevelRules::StoredProgress(mode);
  constexpr int kColumns = 5;
  constexpr float kW = 200, kH = 140, kGapX = 36, kGapY = 24;
  // Whole rows only: `count` must be a multiple of 5, or the remainder gets no buttons. 20 levels
  // give 4 rows and a grid height of 4 * 140 + 3 * 24 = 632.
  int rows = count / kColumns;
  float gridH = rows * kH + (rows - 1) * kGapY;
  for (int r = 0; r < rows; ++r) {
    // Rows run from the top down, centred on zero: for 4 rows the centres are 246, 82, -82 and
    // -246, before `lift` is added.
    float y = gridH / 2 - kH / 2 - r * (kH + kGapY);
    RectTransform* row =
        ui::CreateRect("Row" + std::to_string(r + 1), parent,
                       ui::Place::At({0.5f, 0.5f}, {0, y + lift}, {kColumns * kW + (kColumns - 1) * kGapX, kH}));
    auto* unlocking = row->gameObject()->AddComponent<LevelUnlocking>();
    // The number of levels before this row: with first = 21, the second row gets 25 and holds
    // levels 26 to 30.
    unlocking->Addition = first - 1 + r * kColumns;
    unlocking->mode = mode;
    for (int c = 0; c < kColumns; ++c) {
      int level = first + r * kColumns + c;
      bool complete = level <= done;
      bool next = level == done + 1;
      Color face = complete ? kGreen : next ? color : kGrey;
      Button* b = MakeButton("Level" + std::to_string(level), row->transform(),
                             ui::Place::At({0, 0.5f}, {c * (kW + kGapX), 0}, {kW, kH}, {0, 0.5f}),
                             std::to_string(level), face, 64, 28);
      // Starts closed whatever its colour; the row's LevelUnlocking is what makes it pressable.
      b->interactable = false;
      if (complete) Label("Done", b->transform(), ui::Place::At({1, 1}, {-10, -8}, {50, 50}, {1, 1}), "\u2713", 40);
      // Levels beyond the next one wait for progress (LevelUnlocking opens them by the same rule).
      if (level > done + 1) Padlock("Lock", b->transform(), ui::Place::At({1, 1}, {-8, -8}, {52, 52}, {1, 1}));
      // A rating of 0 adds no star row at all, rather than three dark stars.
      if (int best = PlayerPrefs::GetInt(PrefKeys::LevelStars(mode, level)); best > 0) LevelStars(*b, best);
      if (next) b->gameObject()->AddComponent<UiAnimation>()->pulse = true;
      // Remembered for BuildLevelSelection, which lifts this button above the tutorial's dimming
      // once the pages are built.
      if (mode == ModeNames::ClassicMode && level == 1) m.classicLevel1 = b;
      // The listener outlives this call, so it owns a copy of the mode's name instead of the
      // string_view, and reaches the manager through a handle tested at click time.
      OnClick(b, Owner(m), [menu = Handle<MainMenuManager>(m.manager), level, mode = std::string(mode)] {
        if (menu) menu->SelectLevelOfMode(mode, level);
      });
    }
  }
}

}  // namespace

// `number` indexes kModeCards, and the caller stores the page under the same index. Only 0 to 6
// have pages here; the last card, VS mode, gets its levels from BuildOpponentPanel.
GameObject* BuildPage(Menu& m, Transform& pages, int number) {
  const ModeCard& card = kModeCards[size_t(number)];
  UiImage* page = Box("Page" + std::string(card.mode), pages, ui::Place::Fill(), kPanel, 40, false);
  page->gameObject()->AddComponent<UiAnimation>()->SetEnabled(false);
  Transform& p = page->transform();
  Title("Title", p, {{0, 1}, {1, 1}, {0, -20}, {-80, 100}, {0.5f, 1}}, std::string(card.title) + " MODE", 64);
  RectTransform* setsRoot = ui::CreateRect("Sets", p, ui::Place::Fill());
  auto* info = setsRoot->gameObject()->AddComponent<LevelInfo>();
  // One set per 20 levels: 40 levels give sets starting at 1 and 21, 20 levels give one. Each set
  // is built with a full 20 buttons, so a mode's level count should be a multiple of 20.
  for (int set = 0; set * 20 < card.levels; ++set) {
    RectTransform* levels =
        ui::CreateRect("Levels" + std::to_string(set * 20 + 1), setsRoot->transform(), ui::Place::Fill());
    Label("Range", levels->transform(), {{0, 1}, {1, 1}, {0, -115}, {0, 50}, {0.5f, 1}},
          "LEVELS " + std::to_string(set * 20 + 1) + " - " + std::to_string(set * 20 + 20), 34, kMuted);
    // A negative lift lowers the grid by 70, which makes room for the title and the range line.
    LevelGrid(m, levels->transform(), card.mode, set * 20 + 1, 20, card.color, -70);
    // Only the first set starts visible; the list keeps all of them in level order.
    levels->gameObject()->SetActive(set == 0);
    info->levels.push_back(levels->gameObject());
  }
  // A mode with a single set has nothing to page through, so it gets neither arrows nor a
  // LevelManager.
  if (info->levels.size() > 1) {
    auto* manager = page->gameObject()->AddComponent<LevelManager>();
    Button* forward =
        MakeButton("Forward", p, ui::Place::At({1, 0.5f}, {-24, -20}, {90, 180}, {1, 0.5f}), "\u25B6", kPanelLight, 50);
    Button* backward =
        MakeButton("Backward", p, ui::Place::At({0, 0.5f}, {24, -20}, {90, 180}, {0, 0.5f}), "\u25C0", kPanelLight, 50);
    // The first set is showing, and there is none before it to go back to.
    backward->gameObject()->SetActive(false);
    manager->forward = forward->gameObject();
    manager->backward = backward->gameObject();
    OnClick(forward, Owner(m), [h = Handle<LevelManager>(manager)] {
      if (h) h->Forward();
    });
    OnClick(backward, Owner(m), [h = Handle<LevelManager>(manager)] {
      if (h) h->Backward();
    });
  }
  // Pages start hidden and are shown through LevelPanelsOpening, which receives them in card
  // order.
  page->gameObject()->SetActive(false);
  return page->gameObject();
}

// Needs the manager, the overlay and the VS mode button to exist, so it must run after
// BuildLevelSelection. It must also run before WireLocks, which hands m.aiPanel to the mode's
// lock.
void BuildOpponentPanel(Menu& m) {
  // Opaque and the whole screen: the level selection and the top bar it opens over must not show
  // through between its buttons, nor take a finger there.
  UiImage* panel = Box("AiLevelPanel", *m.overlay, ui::Place::Fill(), {kDim.r, kDim.g, kDim.b, 1}, 0, false);
  m.aiPanel = panel->gameObject();
  Transform& p = panel->transform();
  // Its own top strip covers the level selection's header beneath.
  Box("HeaderStrip", p, {{0, 1}, {1, 1}, {0, 0}, {0, kTopStrip}, {0.5f, 1}}, {0.04f, 0.05f, 0.10f, 1}, 0, false);
  Button* back = MakeButton("AiBackBtn", p, ui::Place::At({0, 1}, {40, -15}, {220, 100}, {0, 1}), "\u25C0 BACK",
                            kPanelLight, 38);
  HideOnClick(back, Owner(m), panel->gameObject());
  Title("Title", p, ui::Place::At({0.5f, 1}, {-200, -10}, {700, 110}, {0.5f, 1}), "VS MODE", 76);

  UiImage* card = Box("Card", p, ui::Place::Fill(), kPanel, 40, false);
  // The last inset is the top one: it keeps the card 30 units below the header strip.
  card->GetComponent<RectTransform>()->Stretch(60, 40, 60, 30 + kTopStrip);
  Transform& c = card->transform();
  Label("Hint", c, {{0, 1}, {1, 1}, {0, -30}, {-80, 50}, {0.5f, 1}}, "BEAT THE OPPONENT TO THE SPOT AND WIN THE BET",
        34, kMuted);
  UiImage* pill = Box("CoinPill", c, ui::Place::At({1, 1}, {-40, -100}, {300, 80}, {1, 1}), {0, 0, 0, 0.5f}, 40);
  Coin(pill->transform(), ui::Place::At({0, 0.5f}, {10, 0}, {60, 60}, {0, 0.5f}));
  Text* cash = Label("MainCashTextAi", pill->transform(), ui::Place::Fill(), "0", 42);
  // The coin covers 10 to 70 from the pill's left edge, so the amount starts at 78.
  cash->GetComponent<RectTransform>()->Stretch(78, 0, 16, 0);
  m.manager->MainCashTextAi = cash;

  // The bet strip: the chosen bet is the bright one.
  RectTransform* bets = ui::CreateRect("BetPanel", c, ui::Place::At({0, 1}, {60, -100}, {1100, 80}, {0, 1}));
  Label("BetLabel", bets->transform(), ui::Place::At({0, 0.5f}, {0, 0}, {160, 80}, {0, 0.5f}), "BET", 44, kGold,
        TextAnchor::MiddleLeft);
  std::vector<ObjectHandle> betButtons;
  // Buttons are 205 wide at steps of 225. Four of them end at 160 + 3 * 225 + 205 = 1040, inside
  // the 1100 wide strip; a fifth would run past it.
  for (size_t i = 0; i < std::size(kBets); ++i) {
    Button* bet = MakeButton("Bet" + std::to_string(kBets[i]), bets->transform(),
                             ui::Place::At({0, 0.5f}, {160 + float(i) * 225, 0}, {205, 80}, {0, 0.5f}),
                             std::to_string(kBets[i]), kPanelLight, 40, 40);
    betButtons.push_back(bet->gameObject());
  }
  // A second loop, because each listener copies the whole button list to recolour it. Wired in the
  // loop above, a listener would know only the buttons made up to then.
  for (size_t i = 0; i < betButtons.size(); ++i) {
    Button* bet = betButtons[i]->GetComponent<Button>();
    OnClick(bet, Owner(m), [menu = Handle<MainMenuManager>(m.manager), betButtons, amount = kBets[i]] {
      if (menu) menu->BetAmount(amount);
      // Repaints every bet button, so the earlier choice loses its gold without having to be
      // remembered.
      for (size_t k = 0; k < betButtons.size(); ++k)
        if (GameObject* o = betButtons[k].get())
          o->GetComponent<UiImage>()->color = kBets[k] == amount ? kGold : kPanelLight;
    });
  }
  // The level grid sits under the strip.
  RectTransform* grid = ui::CreateRect("Levels", c, ui::Place::Fill());
  // The top inset of 160 moves the grid's centre down by 80, so LevelGrid needs no lift of its
  // own.
  grid->Stretch(0, 0, 0, 160);
  LevelGrid(m, grid->transform(), ModeNames::MultiPlayerParking, 1, 20, kGold, 0);
  // Opening the panel picks the smallest bet when none is chosen yet.
  panel->gameObject()->SetActive(false);
  m.manager->backClosesFirst.push_back(panel->gameObject());
  // Adds to the listener that ModeButton already put on this card; it does not replace it.
  OnClick(m.modeButtons[kMultiPlayerCard], Owner(m),
          [menu = Handle<MainMenuManager>(m.manager), panel = ObjectHandle(panel->gameObject()),
           first = betButtons.front()] {
            // Invoking the bet button's own click sets the amount and paints the button gold in
            // one go. Calling BetAmount alone would leave the strip without a bright bet.
            if (menu && MainMenuManager::CurrentBet <= 0)
              if (GameObject* b = first.get()) b->GetComponent<Button>()->onClick.Invoke();
            if (GameObject* o = panel.get()) o->SetActive(true);
            if (menu) menu->ShowCoins();
          });
}

}  // namespace content::menu_ui
